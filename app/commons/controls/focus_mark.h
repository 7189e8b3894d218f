#pragma once

#include <QRectF>

class QPainter;

// The one mark every control of the kit draws while it has the keyboard focus:
// a 2-pixel ring in the lightened accent, clear on the dark background.
namespace FocusMark {

inline constexpr double width = 2.0;

// A ring just inside `area`, with rounded corners.
void paintRounded(QPainter& painter, const QRectF& area, double radius);

// A round ring just inside `area`.
void paintRound(QPainter& painter, const QRectF& area);

} // namespace FocusMark
