#pragma once

#include <QRectF>

class QPainter;
class QWidget;

// The one mark every control of the kit draws while it has the keyboard focus:
// a 2-pixel ring in the lightened accent, clear on the dark background.
namespace FocusMark {

inline constexpr double width = 2.0;

// Whether `widget` shows the mark: it has the focus, and the keyboard has moved
// the focus in its window. A click that focuses a control shows none, as on the
// platform's own controls.
bool shown(const QWidget& widget);

// A ring just inside `area`, with rounded corners.
void paintRounded(QPainter& painter, const QRectF& area, double radius);

// A round ring just inside `area`.
void paintRound(QPainter& painter, const QRectF& area);

} // namespace FocusMark
