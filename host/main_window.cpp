/*
 * Restores the window's place from the preferences and stores it again on closing. Both directions
 * go through the preferences handed to keepPlacementIn(); without that call the window keeps its
 * default size and closing stores nothing.
 */
#include "main_window.h"

#include "platform/preferences.h"
#include "window_placement.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The available areas of the screens, the primary one first.
QList<QRect> screenAreas()
{
    QList<QRect> areas;
    // Null when there is no screen; the list is then empty.
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.append(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            areas.append(screen->availableGeometry());
    return areas;
}

} // namespace

MainWindow::MainWindow()
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("quorix-desktop"));
    setMinimumSize(WindowPlacement::minimumSize);
    resize(WindowPlacement::defaultSize);
}

void MainWindow::keepPlacementIn(std::shared_ptr<Preferences> preferences)
{
    preferences_ = std::move(preferences);
    const QVariant saved = preferences_->value(geometryKey);
    // A missing, foreign or empty rectangle counts as none saved, leaving the choice to
    // WindowPlacement::place().
    const std::optional<QRect> savedRect = saved.canConvert<QRect>() && saved.toRect().isValid()
                                               ? std::optional(saved.toRect())
                                               : std::nullopt;
    // Set before maximizing, so that leaving the maximized state returns to this rectangle.
    setGeometry(WindowPlacement::place(savedRect, screenAreas()));
    if (preferences_->value(maximizedKey).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::bringToFront()
{
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (preferences_) {
        // normalGeometry() is the rectangle outside the maximized state; geometry() would store
        // the full-screen area as the normal size.
        preferences_->setValue(geometryKey, normalGeometry());
        preferences_->setValue(maximizedKey, isMaximized());
    }
    QMainWindow::closeEvent(event);
}
