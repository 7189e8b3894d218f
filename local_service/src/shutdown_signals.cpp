/*
 * Blocks SIGTERM and SIGINT on construction and takes them with sigwait on a thread that then runs
 * the action.
 */
#include "shutdown_signals.h"

#include <csignal>
#include <pthread.h>

namespace {

sigset_t shutdownSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

ShutdownSignals::ShutdownSignals()
{
    const sigset_t set = shutdownSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

ShutdownSignals::~ShutdownSignals()
{
    if (!waiter_.joinable())
        return;
    // The service ended without a signal: wake the waiting thread so it can be joined.
    if (!received_)
        pthread_kill(waiter_.native_handle(), SIGTERM);
    // The wake-up passes through sigwait too, so the action also runs in that case, before the
    // join returns.
    waiter_.join();
}

void ShutdownSignals::onShutdown(std::function<void()> action)
{
    // Call this once at most: assigning over a joinable std::thread terminates the program.
    waiter_ = std::thread([this, action = std::move(action)] {
        const sigset_t set = shutdownSignalSet();
        int signal = 0;
        sigwait(&set, &signal);
        received_ = true;
        action();
    });
}
