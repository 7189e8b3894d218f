#pragma once

class BuildDetailViewModel;
class QWidget;

// The panel beside the boxes, by the build's type and status (first match):
// a running build's spinner; a configuration build's connect panel while
// "config" and patch panel once "stopped"; a succeeded ad hoc build's IPA.
// None for any other build.
QWidget* buildStatusPanel(BuildDetailViewModel& viewModel);
