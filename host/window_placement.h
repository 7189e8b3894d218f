#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

// Where the main window opens, from the place saved at the last close and the
// screens there are now.
namespace WindowPlacement {

inline constexpr QSize defaultSize{1280, 820};
// The smallest size at which every screen still fits.
inline constexpr QSize minimumSize{960, 640};
// Kept free around a first window that does not fit at its default size.
inline constexpr int screenMargin = 24;

// screens: the available areas of the screens, the primary one first.
// Without a saved place (first start) the window is centred on the primary
// screen, at the default size where that fits, else at the screen's area less
// the margin, never below the minimum size. A saved place goes back to the
// screen it overlaps most, or to the primary one when that screen is gone; it
// is shrunk to fit that screen (never below the minimum size) and moved inside.
QRect place(const std::optional<QRect>& saved, const QList<QRect>& screens);

} // namespace WindowPlacement
