/*
 * Runs delayed actions on one thread, in order of due time, and uses them to move a started build
 * through its first stages. Actions run one at a time, so a slow one holds up those behind it.
 * mutex_ guards the queue, the handler and the stop flag.
 */
#include "build_simulator.h"

#include <csignal>
#include <pthread.h>

BuildSimulator::BuildSimulator(BuildStore& store, std::chrono::milliseconds stageDelay)
    : store_(store)
    , stageDelay_(stageDelay)
    , thread_([this] { run(); })
{
}

BuildSimulator::~BuildSimulator()
{
    shutdown();
}

void BuildSimulator::shutdown()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // The check lets the destructor follow an explicit shutdown(). An action must not call this,
    // as the thread cannot join itself.
    if (thread_.joinable())
        thread_.join();
}

void BuildSimulator::onInProgress(std::function<void(const std::string& key)> handler)
{
    const std::lock_guard lock(mutex_);
    inProgress_ = std::move(handler);
}

void BuildSimulator::start(const std::string& key)
{
    // Each stage checks the status again, so a build stopped or removed during the delay goes no
    // further.
    schedule(stageDelay_, [this, key] {
        const auto build = store_.find(key);
        if (!build || build->statusCode != "created")
            return;
        store_.setStatus(key, "waiting_instance");
        schedule(stageDelay_, [this, key] {
            const auto waiting = store_.find(key);
            if (!waiting || waiting->statusCode != "waiting_instance")
                return;
            store_.setStatus(key, "in_progress");
            std::function<void(const std::string&)> handler;
            {
                // Copied so that the handler runs without the lock; it may call schedule(), which
                // takes it.
                const std::lock_guard lock(mutex_);
                handler = inProgress_;
            }
            if (handler)
                handler(key);
        });
    });
}

void BuildSimulator::schedule(std::chrono::milliseconds delay, std::function<void()> action)
{
    {
        const std::lock_guard lock(mutex_);
        queue_.push(Timed{Clock::now() + delay, nextOrder_++, std::move(action)});
    }
    // The new action may be due before the one the thread is waiting for.
    wake_.notify_all();
}

void BuildSimulator::run()
{
    // Process signals (the shutdown request) go to the threads that wait for them.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (queue_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // A copy: a push from another thread may move the queue's storage
        // while this one waits.
        const Clock::time_point due = queue_.top().when;
        if (Clock::now() < due) {
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> action = queue_.top().action;
        queue_.pop();
        // Released while the action runs, since actions schedule others.
        lock.unlock();
        action();
        lock.lock();
    }
}
