#pragma once

#include "builds/views/build_status_panel.h"
#include "router/route_args.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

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
    void scheduleRedraw();
    void redraw();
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
    QTimer redraw_;
};
