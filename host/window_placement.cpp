/*
 * Computes the window's rectangle from the arguments alone. place() chooses the screen first, then
 * a size that suits it, and last the position, through centred() or inside(). With no screens
 * listed, a default-sized area at the origin stands in for the primary one.
 */
#include "window_placement.h"

#include <algorithm>

namespace {

using WindowPlacement::minimumSize;

qint64 overlap(const QRect& a, const QRect& b)
{
    const QRect common = a.intersected(b);
    // Widened before multiplying, so that a large area cannot overflow int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

int firstStartLength(int preferred, int available, int minimum)
{
    // For a preferred width of 1280 and a minimum of 960: 1920 available gives 1280, 1300 gives
    // 1300 - 48 = 1252, and 980 gives 960, as 932 is below the minimum.
    if (preferred <= available - 2 * WindowPlacement::screenMargin)
        return preferred;
    return std::max(available - 2 * WindowPlacement::screenMargin, minimum);
}

QRect centred(QSize size, const QRect& screen)
{
    QRect window(QPoint(0, 0), size);
    window.moveCenter(screen.center());
    // A window larger than its screen keeps its title bar on the screen.
    window.moveTop(std::max(window.top(), screen.top()));
    window.moveLeft(std::max(window.left(), screen.left()));
    return window;
}

// Moves the window inside the screen; one larger than the screen starts at its
// top left corner.
QRect inside(QRect window, const QRect& screen)
{
    // QRect's right() is left + width - 1, hence the + 1: a window 1280 wide on a screen from 0 to
    // 1919 starts at 640 at most.
    window.moveLeft(
        std::max(std::min(window.left(), screen.right() - window.width() + 1), screen.left()));
    window.moveTop(
        std::max(std::min(window.top(), screen.bottom() - window.height() + 1), screen.top()));
    return window;
}

} // namespace

QRect WindowPlacement::place(const std::optional<QRect>& saved, const QList<QRect>& screens)
{
    const QRect primary = screens.value(0, QRect(QPoint(0, 0), defaultSize));
    if (!saved || !saved->isValid()) {
        const QSize size(
            firstStartLength(defaultSize.width(), primary.width(), minimumSize.width()),
            firstStartLength(defaultSize.height(), primary.height(), minimumSize.height()));
        return centred(size, primary);
    }

    const auto best =
        std::max_element(screens.begin(), screens.end(), [&](const QRect& a, const QRect& b) {
            return overlap(a, *saved) < overlap(b, *saved);
        });
    const bool onAScreen = best != screens.end() && overlap(*best, *saved) > 0;
    const QRect screen = onAScreen ? *best : primary;
    // The minimum is applied last and wins: a saved 1600x1000 becomes 1366x768 on a screen of that
    // size, but 960x640 on one of 800x600.
    const QSize size = saved->size().boundedTo(screen.size()).expandedTo(minimumSize);
    if (!onAScreen)
        return centred(size, screen);
    return inside(QRect(saved->topLeft(), size), screen);
}
