#pragma once

#include <QVariant>
#include <coroutine>
#include <memory>
#include <optional>

// The outcome of one pushed route: the value it is popped with. A coroutine
// waiting for it resumes from the event loop, never inside the pop itself, so
// the router has finished changing its stack by then.
class RouteCompletion : public std::enable_shared_from_this<RouteCompletion> {
public:
    // Records the value and wakes the waiting coroutine; later calls change nothing.
    void complete(QVariant value);

    bool isDone() const { return value_.has_value(); }

    static std::shared_ptr<RouteCompletion> completed();

    struct Awaiter {
        std::shared_ptr<RouteCompletion> completion;

        bool await_ready() const noexcept { return completion->isDone(); }
        void await_suspend(std::coroutine_handle<> waiter) { completion->waiter_ = waiter; }
        QVariant await_resume() const { return *completion->value_; }
    };

    Awaiter wait() { return Awaiter{shared_from_this()}; }

private:
    std::optional<QVariant> value_;
    std::coroutine_handle<> waiter_;
};
