#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The server-sent events of every build, kept from the build's start so that a
// subscriber can follow a build from any point. A closed build's stream ends
// after its last event.
class BuildEvents {
public:
    struct Batch {
        std::string text; // the events, formatted for the wire
        std::size_t next = 0;
        bool ended = false;
        bool dropped = false; // the connection is to be cut, as a network failure would
    };

    void publish(const std::string& key, const std::string& event, const std::string& data);
    void close(const std::string& key);
    // Where a subscription that starts now begins.
    std::size_t currentPoint(const std::string& key);
    // The events after `from`, waiting up to `timeout` for some.
    // A subscription made at drop generation `generation` is dropped by a later dropAll().
    Batch waitFrom(const std::string& key, std::size_t from, std::uint64_t generation,
                   std::chrono::milliseconds timeout);
    // Wakes and ends every subscription (the service stops).
    void shutdown();
    // Cuts every open subscription without ending it properly.
    void dropAll();
    std::uint64_t dropGeneration();

private:
    struct Channel {
        std::vector<std::string> events;
        bool closed = false;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Channel> channels_;
    bool stopping_ = false;
    std::uint64_t dropGeneration_ = 0;
};

// One event in the wire format: "event:", one "data:" line per line of data, a blank line.
std::string formatEvent(const std::string& event, const std::string& data);
