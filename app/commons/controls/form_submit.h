#pragma once

class QAbstractButton;

namespace FormSubmit {

// Lets Ctrl+Return (and Ctrl+Enter) press `submit` while the focus is anywhere
// in its form: the dialog it is drawn in, or else the screen.
void byCtrlReturn(QAbstractButton* submit);

} // namespace FormSubmit
