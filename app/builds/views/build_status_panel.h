#pragma once

class BuildDetailViewModel;
class QWidget;

// Which panel stands beside the boxes, by the build's type and status (first
// match): a build the service is still stopping, with "Stopping…"; a running
// build's spinner; a configuration build's connect panel while "config" and
// patch panel once "stopped"; a succeeded ad hoc build's IPA. None for any
// other build.
enum class BuildStatusPanelKind { none, stopping, running, connect, patch, ipa };

BuildStatusPanelKind buildStatusPanelKind(const BuildDetailViewModel& viewModel);

// The panel of that kind; dialogs that it opens belong to the screen. None for
// `none`.
QWidget* buildStatusPanel(BuildStatusPanelKind kind, BuildDetailViewModel& viewModel,
                          QWidget* screen);
