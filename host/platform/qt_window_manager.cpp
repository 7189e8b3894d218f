/*
 * Turns the window's close events into closeRequested() while closing is prevented. Nothing is
 * intercepted until ensureInitialized() has installed the event filter.
 */
#include "platform/qt_window_manager.h"

#include <QCloseEvent>
#include <QWidget>

QtWindowManager::QtWindowManager(QWidget* window)
    : window_(window)
{
}

void QtWindowManager::ensureInitialized()
{
    if (window_)
        window_->installEventFilter(this);
}

void QtWindowManager::setPreventClose(bool prevent)
{
    preventClose_ = prevent;
}

bool QtWindowManager::isPreventClose() const
{
    return preventClose_;
}

void QtWindowManager::destroy()
{
    // Cleared first, or eventFilter() would hold back the close below.
    preventClose_ = false;
    if (window_)
        window_->close();
}

bool QtWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Close && preventClose_) {
        event->ignore();
        emit closeRequested();
        // True stops the event here, before the window's own closeEvent().
        return true;
    }
    return WindowManager::eventFilter(watched, event);
}
