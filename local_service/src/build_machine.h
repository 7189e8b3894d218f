#pragma once

#include "build_events.h"
#include "build_simulator.h"
#include "build_store.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// What a build machine does once a build is "in_progress": substatus changes
// and log output over the build's time, then the end ("succeeded" or "failed";
// a configuration build reaches "config" and stays there until stopped). A
// build that is to fail when its log starts writes the log of its failure
// template (see failure_logs.h) and ends with the template's error message.
// Every status change becomes a "status" or "substatus" event, every log line
// a "log" event whose data is a quoted, escaped JSON string.
class BuildMachine {
public:
    BuildMachine(BuildStore& store, BuildSimulator& simulator, BuildEvents& events,
                 std::chrono::milliseconds inProgressTime, std::string defaultOutcome,
                 std::string defaultFailureTemplate);

    // The outcome of one build, "succeeded" or "failed".
    void setOutcome(const std::string& key, const std::string& outcome);
    // The failure template of one build (a name isFailureTemplate accepts).
    void setFailureTemplate(const std::string& key, const std::string& name);
    // Prepares the remote session of a configuration build before it reaches
    // "config"; a build whose session cannot be prepared fails.
    void onRemoteSession(std::function<bool(const ServiceBuild&)> prepare);
    // The whole log so far, as plain text.
    std::string fullLog(const std::string& key) const;

private:
    void onChange(const ServiceBuild& build);
    void run(const std::string& key);
    // The pieces of log the build writes over its time, one event each.
    std::vector<std::string> outputOf(const std::string& key);
    void finish(const std::string& key);
    void log(const std::string& key, const std::string& text);

    BuildStore& store_;
    BuildSimulator& simulator_;
    BuildEvents& events_;
    const std::chrono::milliseconds inProgressTime_;
    const std::string defaultOutcome_;
    const std::string defaultFailureTemplate_;
    std::function<bool(const ServiceBuild&)> prepareRemoteSession_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> outcomes_;
    std::map<std::string, std::string> failureTemplates_;
    // Build key -> the error message of the failure log it writes.
    std::map<std::string, std::string> failureMessages_;
    std::map<std::string, std::string> logs_;
    std::map<std::string, std::pair<std::string, std::string>> lastSeen_; // status, substatus
};

// A generated build log of at least `bytes` bytes, as the wire events that carry it.
class BulkLog {
public:
    explicit BulkLog(std::size_t bytes)
        : remaining_(bytes)
    {
    }

    // The next events, about `chunk` bytes of them; empty once the log is out.
    std::string next(std::size_t chunk);

private:
    std::size_t remaining_;
    std::size_t line_ = 0;
};

// A generated build log of exactly `bytes` bytes of UTF-8 text, as plain text
// in whole lines (the last one padded to fit), the same at every reading.
class GeneratedLog {
public:
    explicit GeneratedLog(std::size_t bytes)
        : remaining_(bytes)
    {
    }

    // The next lines, about `chunk` bytes of them; empty once the log is out.
    std::string next(std::size_t chunk);

private:
    std::size_t remaining_;
    std::size_t line_ = 0;
};
