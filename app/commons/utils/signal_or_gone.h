#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <coroutine>

// Waits for one signal of `sender`, or for `sender` to be destroyed, whichever
// comes first; true when the signal came. A coroutine that waits on an object
// it does not own is resumed (and can return) when that object goes, instead of
// staying suspended for ever with everything its frame holds.
template <typename Sender, typename Signal> class SignalOrGone {
public:
    SignalOrGone(Sender* sender, Signal signal)
        : sender_(sender)
        , signal_(signal)
    {
    }

    bool await_ready() const noexcept { return !sender_; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto resume = [this, waiting](bool signalled) {
            QObject::disconnect(signalled_);
            QObject::disconnect(gone_);
            signalledResult_ = signalled;
            waiting.resume();
        };
        signalled_ =
            QObject::connect(sender_.data(), signal_, sender_.data(), [resume] { resume(true); });
        gone_ = QObject::connect(sender_.data(), &QObject::destroyed, [resume] { resume(false); });
    }

    bool await_resume() const noexcept { return signalledResult_; }

private:
    QPointer<Sender> sender_;
    Signal signal_;
    QMetaObject::Connection signalled_;
    QMetaObject::Connection gone_;
    bool signalledResult_ = false;
};

// Sleeps for `delay` on a timer owned by `owner`: the wait ends early, with
// false, when the owner is destroyed.
inline QCoro::Task<bool> sleepWhileAlive(QObject* owner, std::chrono::milliseconds delay)
{
    QPointer<QTimer> timer = new QTimer(owner);
    timer->setSingleShot(true);
    timer->start(delay);
    const bool elapsed = co_await SignalOrGone(timer.data(), &QTimer::timeout);
    if (timer)
        timer->deleteLater();
    co_return elapsed;
}
