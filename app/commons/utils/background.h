#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <functional>
#include <thread>

// Starts work on a thread of its own; the future completes with its result.
// The work must not touch objects of the UI thread; what it shares with that
// thread it shares through values it owns (atomics held by a shared pointer),
// so it may outlive the object that started it.
template <class T> QFuture<T> startInBackground(std::function<T()> work)
{
    QPromise<T> promise;
    QFuture<T> future = promise.future();
    std::thread([promise = std::move(promise), work = std::move(work)]() mutable {
        promise.start();
        promise.addResult(work());
        promise.finish();
    }).detach();
    return future;
}

// Runs work as startInBackground does and completes with its result on the
// caller's thread.
template <class T> QCoro::Task<T> runInBackground(std::function<T()> work)
{
    co_return co_await startInBackground<T>(std::move(work));
}
