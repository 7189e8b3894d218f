#pragma once

#include "builds/models/build.h"
#include "builds/models/build_connect_model.h"
#include "builds/views/build_status_panel.h"
#include "router/route_args.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

class BuildDetailViewModel;
class BuildDetailsLogs;
class QVBoxLayout;

// The build detail screen: the section frame titled after the build, the
// progress steps in its header, the information boxes beside the status
// panel, and the log. The back arrow leaves (asking first when a build started
// here is still running); closing the window leaves too.
class BuildDetailView : public QWidget {
    Q_OBJECT
public:
    explicit BuildDetailView(const BuildDetailRouteArgs& args, QWidget* parent = nullptr);

    BuildDetailViewModel* viewModel() const { return viewModel_; }
    QCoro::Task<> onBack();

private:
    // What the header, the loading area and the information boxes show: they
    // are drawn again only when it changes, so that a stream of log events
    // keeps a selection or the keyboard focus in them.
    struct Drawn {
        bool loading = false;
        bool loadFailed = false;
        bool gone = false;
        std::optional<Build> build;
        std::optional<BuildConnectModel> details;

        bool operator==(const Drawn&) const = default;
    };

    Drawn toDraw() const;
    void scheduleRedraw();
    void redraw();
    void showFullLogState();
    void redrawFrame();
    void redrawBoxes();
    void updateStatusPanel();
    void popWithLastBuild();

    BuildDetailViewModel* viewModel_;
    QWidget* headerTrailing_;
    QWidget* loading_;
    QWidget* row_;
    QWidget* boxes_;
    QWidget* panelSlot_;
    // Kept while its kind stays, so that focus and open dialogs survive redraws.
    QPointer<QWidget> statusPanel_;
    BuildStatusPanelKind statusPanelKind_ = BuildStatusPanelKind::none;
    BuildDetailsLogs* logsPanel_;
    std::optional<Drawn> drawn_;
    QTimer redraw_;
};
