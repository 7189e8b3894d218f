#pragma once

#include <atomic>
#include <functional>
#include <thread>

// Turns SIGTERM and SIGINT into a call of a stop action on a thread of its own,
// so the action may do what a signal handler must not (lock, close sockets).
// Create it before any other thread: the signals are blocked in the creating
// thread and in every thread started after it.
class ShutdownSignals {
public:
    ShutdownSignals();
    ~ShutdownSignals();

    ShutdownSignals(const ShutdownSignals&) = delete;
    ShutdownSignals& operator=(const ShutdownSignals&) = delete;

    void onShutdown(std::function<void()> action);

private:
    std::thread waiter_;
    std::atomic<bool> received_ = false;
};
