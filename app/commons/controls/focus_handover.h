#pragma once

class QWidget;

// Hands the keyboard focus on when the part of a screen that holds it is
// replaced: left alone, the window would pass it to whatever follows in its
// focus chain, often the navigation rail.
namespace FocusHandover {

// Whether the focus is on `area` or inside it.
bool holds(const QWidget* area);

// Focuses the first control of `area` that takes the focus by Tab, or `area`
// itself when it has none.
void giveTo(QWidget* area);

// Enables or disables `control`. Qt sends the focus of a control being disabled
// on to the next control of the window; here its parent keeps the focus
// meanwhile, and hands it back when the control is enabled again.
void setEnabled(QWidget* control, bool enabled);

} // namespace FocusHandover
