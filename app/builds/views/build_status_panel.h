#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

class BuildDetailViewModel;

// Which panel stands beside the boxes, by the build's type and status (first
// match): a build the service no longer has says so; a build the service is
// still stopping, with "Stopping…"; a running build's spinner; a configuration
// build's connect panel while "config" and patch panel once "stopped"; a
// succeeded ad hoc build's IPA. None for any other build.
enum class BuildStatusPanelKind { none, stopping, running, connect, patch, ipa, gone };

BuildStatusPanelKind buildStatusPanelKind(const BuildDetailViewModel& viewModel);

// The place beside the boxes that shows the panel of the build's state. Each
// panel is made the first time its kind is shown and then kept, hidden while
// another kind stands there; dialogs that a panel opens belong to the screen.
// When the panel that goes holds the focus, the panel that comes takes it.
class BuildStatusPanel : public QWidget {
    Q_OBJECT
public:
    BuildStatusPanel(BuildDetailViewModel& viewModel, QWidget* screen, QWidget* parent = nullptr);

    // Shows the panel of the view model's state, and its state.
    void showState();

private:
    QWidget* panelOf(BuildStatusPanelKind kind);

    QPointer<BuildDetailViewModel> viewModel_;
    QPointer<QWidget> screen_;
    std::map<BuildStatusPanelKind, QWidget*> panels_;
    BuildStatusPanelKind kind_ = BuildStatusPanelKind::none;
};
