/*
 * Delays the closing of the window until the view model has left the build. Once the frame is
 * shown, the handler asks the window manager to hold closes back and listens for requests; the
 * first one starts `exitPage`, and the manager destroys the window on `left`, on the view model's
 * destruction or on the timeout.
 */
#include "builds/views/build_detail_window_handler.h"

#include "builds/view_models/build_detail_view_model.h"
#include "locator.h"
#include "platform/window_manager.h"

#include <QEvent>
#include <QTimer>
#include <memory>
#include <utility>

BuildDetailWindowHandler::BuildDetailWindowHandler(BuildDetailViewModel& viewModel, QWidget* frame)
    : QObject(frame)
    , viewModel_(&viewModel)
    , windowManager_(locator().get<WindowManager>())
{
    frame->installEventFilter(this);
    // A frame already on screen may send no further Show event, so the filter alone would miss it.
    if (frame->isVisible())
        attach();
}

BuildDetailWindowHandler::~BuildDetailWindowHandler()
{
    // After a close has begun the pending callbacks belong to the manager, so its connection and
    // state are left alone.
    if (attached_ && !closing_) {
        windowManager_->disconnect(this);
        windowManager_->setPreventClose(false);
    }
}

bool BuildDetailWindowHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        attach();
    return QObject::eventFilter(watched, event);
}

void BuildDetailWindowHandler::attach()
{
    if (attached_)
        return;
    attached_ = true;
    windowManager_->ensureInitialized();
    connect(windowManager_.get(), &WindowManager::closeRequested, this,
            &BuildDetailWindowHandler::onCloseRequested);
    windowManager_->setPreventClose(true);
}

void BuildDetailWindowHandler::onCloseRequested()
{
    if (closing_ || !windowManager_->isPreventClose())
        return;
    closing_ = true;
    if (!viewModel_) {
        windowManager_->destroy();
        return;
    }
    // The window manager outlives the screen, so the window still goes when
    // the screen is removed before the sequence ends. Whichever comes first
    // destroys the window, once.
    auto manager = windowManager_;
    auto destroyOnce = [manager, done = std::make_shared<bool>(false)] {
        if (!std::exchange(*done, true))
            manager->destroy();
    };
    connect(viewModel_, &BuildDetailViewModel::left, manager.get(), destroyOnce,
            Qt::SingleShotConnection);
    connect(viewModel_, &QObject::destroyed, manager.get(), destroyOnce, Qt::SingleShotConnection);
    QTimer::singleShot(leaveTimeout, manager.get(), destroyOnce);
    // Called last, so that a `left` emitted during the call already finds its connection.
    viewModel_->exitPage();
}
