#pragma once

#include <QList>

class QWidget;

// The Tab order of a screen or dialog as it reads: row by row from the top,
// left to right within a row. Controls that wait for the rest of a form (a
// submit button drawn in the header) can be put at the end.
namespace ReadingOrder {

// The controls of `area` that Tab stops on, in reading order.
QList<QWidget*> stops(const QWidget* area);

// Moves the focus from the control that has it to the next (or previous)
// stop of `area` in reading order. Past the last stop it goes on to the first
// stop outside the area in the window's chain, or, with `wrap`, back to the
// area's first stop. False when the focus is not on a stop of the area.
bool moveFocus(QWidget* area, bool next, bool wrap);

// Makes `control` the last stop of the area it is arranged in, wherever it is
// drawn.
void placeLast(QWidget* control);

} // namespace ReadingOrder
