#pragma once

#include <QList>

class QWidget;

// The Tab order of a screen or dialog as it reads: row by row from the top,
// left to right within a row. Controls that wait for the rest of a form (a
// submit button drawn in the header) can be put at the end.
namespace ReadingOrder {

// The controls of `area` that Tab stops on, in reading order.
QList<QWidget*> stops(const QWidget* area);

// Chains the controls of `area` in reading order.
void arrange(QWidget* area);

// Makes `control` the last stop of the area it is arranged in, wherever it is
// drawn.
void placeLast(QWidget* control);

} // namespace ReadingOrder
