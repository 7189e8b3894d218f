#pragma once

#include "build_store.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <string>
#include <thread>

// Plays the build machines: a started build moves from "created" to
// "waiting_instance" and then "in_progress", one stage delay apart. What the
// machine does after that is attached with onInProgress().
class BuildSimulator {
public:
    BuildSimulator(BuildStore& store, std::chrono::milliseconds stageDelay);
    ~BuildSimulator();

    BuildSimulator(const BuildSimulator&) = delete;
    BuildSimulator& operator=(const BuildSimulator&) = delete;

    // Stops the thread; nothing scheduled runs afterwards. The destructor does it too.
    void shutdown();

    void start(const std::string& key);
    // Called on the simulator's thread once a build is "in_progress".
    void onInProgress(std::function<void(const std::string& key)> handler);
    // Runs the action on the simulator's thread after the delay.
    void schedule(std::chrono::milliseconds delay, std::function<void()> action);

    std::chrono::milliseconds stageDelay() const { return stageDelay_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Timed {
        Clock::time_point when;
        std::uint64_t order;
        std::function<void()> action;
        bool operator>(const Timed& other) const
        {
            return when != other.when ? when > other.when : order > other.order;
        }
    };

    void run();

    BuildStore& store_;
    const std::chrono::milliseconds stageDelay_;
    std::function<void(const std::string&)> inProgress_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::priority_queue<Timed, std::vector<Timed>, std::greater<>> queue_;
    std::uint64_t nextOrder_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};
