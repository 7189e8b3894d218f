/*
 * Waits for the session's init, then runs the continuation only if this view model still exists.
 */
#include "user/view_models/splash_view_model.h"

#include <QPointer>

SplashViewModel::SplashViewModel(UserProvider& session, QObject* parent)
    : QObject(parent)
    , session_(session)
{
}

QCoro::Task<> SplashViewModel::load(std::function<void()> continuation)
{
    QPointer<SplashViewModel> self(this);
    co_await session_.init();
    if (self)
        continuation();
}
