/*
 * Stores the first result of a route and resumes its waiting coroutine, if there is one, on a
 * later turn of the event loop.
 */
#include "router/route_completion.h"

#include <QCoreApplication>
#include <QTimer>

void RouteCompletion::complete(QVariant value)
{
    if (value_)
        return;
    value_ = std::move(value);
    if (!waiter_)
        return;
    // The lambda's shared pointer keeps this object alive until the timer fires, and the handle is
    // cleared before resuming so that it is used once.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [self = shared_from_this()] { std::exchange(self->waiter_, {}).resume(); });
}

std::shared_ptr<RouteCompletion> RouteCompletion::completed()
{
    auto completion = std::make_shared<RouteCompletion>();
    completion->complete({});
    return completion;
}
