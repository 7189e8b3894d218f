/*
 * Plays out a build's time on the machine as timed substatus changes and log lines, followed by an
 * end status. run() takes its pieces of log from outputOf() and queues one simulator action for
 * each, then finish() for the end of the time. Changes of status go to the store and return
 * through the listener onChange(), which turns them into events, while log() publishes directly.
 * mutex_ guards the per-build maps and is released before the store or the events are called.
 * BulkLog and GeneratedLog stand apart and only reuse the sample output.
 */
#include "build_machine.h"

#include "failure_logs.h"
#include "json_reply.h"
#include "run_noise.h"

#include <array>

namespace {

// What Flutter and Xcode print during an iOS build, colours stripped.
const std::array<const char*, 34> kBuildOutput = {
    "Cloning repository \"app.zip\" into /Users/builder/project",
    "Flutter 3.24.5 \xE2\x80\xA2 channel stable \xE2\x80\xA2 "
    "https://github.com/flutter/flutter.git",
    "Framework \xE2\x80\xA2 revision dec2ee5c1f (4 weeks ago) \xE2\x80\xA2 2024-11-13 11:13:06 "
    "-0800",
    "Engine \xE2\x80\xA2 revision a18df97ca5",
    "Tools \xE2\x80\xA2 Dart 3.5.4 \xE2\x80\xA2 DevTools 2.37.3",
    "Resolving dependencies...",
    "Downloading packages...",
    "  cupertino_icons 1.0.8",
    "  http 1.2.2 (1.3.0 available)",
    "  path_provider 2.1.5",
    "Got dependencies!",
    "Running pod install...",
    "Analyzing dependencies",
    "Downloading dependencies",
    "Installing Flutter (1.0.0)",
    "Installing path_provider_foundation (0.0.1)",
    "Generating Pods project",
    "Integrating client project",
    "Pod installation complete! There are 2 dependencies from the Podfile and 2 total pods "
    "installed.",
    "Building com.quorix.demo for device (ios-release)...",
    "Automatically signing iOS for device deployment using specified development team in Xcode "
    "project: AB12CD34EF",
    "Running Xcode build...",
    "\tCompileSwift normal arm64 /Users/builder/project/ios/Runner/AppDelegate.swift",
    "\tCompileC "
    "/Users/builder/Library/Developer/Xcode/DerivedData/Runner/Build/GeneratedPluginRegistrant.o",
    "\tLd /Users/builder/project/build/ios/Release-iphoneos/Runner.app/Runner normal",
    "\tCodeSign /Users/builder/project/build/ios/Release-iphoneos/Runner.app",
    "Xcode build done.                                           48.2s",
    "\xE2\x9C\x93 Built build/ios/iphoneos/Runner.app (18.4MB)",
    "Archiving com.quorix.demo...",
    "Building IPA...                                                    12.9s",
    "\xE2\x9C\x93 Built IPA to /Users/builder/project/build/ios/ipa (18.9MB)",
    "Exported \"Runner.ipa\" with profile 'Quorix Ad Hoc' \\ signed",
    "Uploading artifacts \xF0\x9F\x9A\x80",
    "Build finished \xF0\x9F\x8E\x89",
};

// In the order a build passes through them; run() spreads them evenly over the pieces of log.
const std::array<const char*, 5> kSubstatuses = {"cloning_project", "installing_dependencies",
                                                 "building", "signing", "uploading_artifacts"};

// Written by finish() only when the build is to fail but outputOf() had not chosen a failure log
// for it.
const std::array<const char*, 3> kFailureOutput = {
    "Error (Xcode): No profiles for 'com.quorix.demo' were found",
    "Encountered error while building for device.",
    "Build failed \xE2\x9C\x97",
};

// The data of a "log" event: the text as a quoted JSON string, non-ASCII as \u escapes.
std::string logData(const std::string& text)
{
    // No indent, ASCII only. The replace handler puts U+FFFD in place of invalid UTF-8, where the
    // default handler would throw. Line ends become \n escapes, so the data stays on one line.
    return Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
}

bool isEnded(const std::string& statusCode)
{
    return !isRunningStatus(statusCode);
}

} // namespace

BuildMachine::BuildMachine(BuildStore& store, BuildSimulator& simulator, BuildEvents& events,
                           std::chrono::milliseconds inProgressTime, std::string defaultOutcome,
                           std::string defaultFailureTemplate)
    : store_(store)
    , simulator_(simulator)
    , events_(events)
    , inProgressTime_(inProgressTime)
    , defaultOutcome_(std::move(defaultOutcome))
    , defaultFailureTemplate_(std::move(defaultFailureTemplate))
{
    // Both callbacks hold `this`, so the machine must outlive the last store change and the last
    // simulator action.
    store_.addListener([this](const ServiceBuild& build) { onChange(build); });
    simulator_.onInProgress([this](const std::string& key) { run(key); });
}

// The outcome is read twice: outputOf() picks the log by it when the run starts, and finish()
// picks the end status. A change between the two alters the end but not the log already queued.
void BuildMachine::setOutcome(const std::string& key, const std::string& outcome)
{
    const std::lock_guard lock(mutex_);
    outcomes_[key] = outcome;
}

// Read once, when the run starts; a template set later has no effect on that run.
void BuildMachine::setFailureTemplate(const std::string& key, const std::string& name)
{
    const std::lock_guard lock(mutex_);
    failureTemplates_[key] = name;
}

// To be set before a configuration build can reach finish(), which reads it without the lock.
void BuildMachine::onRemoteSession(std::function<bool(const ServiceBuild&)> prepare)
{
    prepareRemoteSession_ = std::move(prepare);
}

// An unknown key, or a build that has written nothing yet, gives an empty string and adds no entry
// to the map.
std::string BuildMachine::fullLog(const std::string& key) const
{
    const std::lock_guard lock(mutex_);
    const auto found = logs_.find(key);
    return found == logs_.end() ? std::string() : found->second;
}

// Compares the build with what was last seen of it, so a change to another field, such as the
// error message, publishes nothing.
void BuildMachine::onChange(const ServiceBuild& build)
{
    const std::string substatus = build.substatusCode.value_or("");
    bool statusChanged = false;
    bool substatusChanged = false;
    {
        const std::lock_guard lock(mutex_);
        // A build seen for the first time starts from two empty strings, so its first status
        // counts as a change.
        auto& [status, lastSubstatus] = lastSeen_[build.key];
        statusChanged = status != build.statusCode;
        // Clearing the substatus makes no event, but it is remembered, so the same substatus set
        // again later is published again.
        substatusChanged = !substatus.empty() && lastSubstatus != substatus;
        status = build.statusCode;
        lastSubstatus = substatus;
    }
    // The order matters: an ended status closes the stream, so the substatus goes first and the
    // close comes after the status event.
    if (substatusChanged)
        events_.publish(build.key, "substatus", substatus);
    if (statusChanged)
        events_.publish(build.key, "status", build.statusCode);
    if (statusChanged && isEnded(build.statusCode))
        events_.close(build.key);
}

// `text` is whole lines.
void BuildMachine::log(const std::string& key, const std::string& text)
{
    {
        // Stored before it is published, so a subscriber that gets the event finds the text in
        // fullLog() too.
        const std::lock_guard lock(mutex_);
        logs_[key] += text;
    }
    events_.publish(key, "log", logData(text));
}

std::vector<std::string> BuildMachine::outputOf(const std::string& key)
{
    const auto build = store_.find(key);
    std::optional<FailureLog> failure;
    {
        const std::lock_guard lock(mutex_);
        const auto outcome = outcomes_.find(key);
        const auto failureTemplate = failureTemplates_.find(key);
        // A configuration build takes the ordinary output whatever its outcome, as it ends in a
        // remote session.
        if ((outcome == outcomes_.end() ? defaultOutcome_ : outcome->second) == "failed" && build &&
            build->buildType != "Configuration")
            failure =
                failureLog(failureTemplate == failureTemplates_.end() ? defaultFailureTemplate_
                                                                      : failureTemplate->second);
        // The stored message also tells finish() that this build's log already describes its
        // failure.
        if (failure)
            failureMessages_[key] = failure->errorMessage;
    }
    std::vector<std::string> pieces;
    if (!failure) {
        for (const char* line : kBuildOutput)
            pieces.push_back(std::string(line) + "\n");
        return pieces;
    }
    // As many pieces as a build that succeeds writes lines, cut at line ends.
    const std::size_t size = failure->text.size() / kBuildOutput.size() + 1;
    // Each piece runs to the first line end at or after start + size. A text of 3400 bytes gives
    // size 3400 / 34 + 1 = 101, so pieces other than the last have at least 102 bytes and there
    // are at most 34 of them. The min() keeps the search inside the text, where it meets the final
    // line end; the text must therefore end with one.
    for (std::size_t start = 0; start < failure->text.size();) {
        const std::size_t end =
            failure->text.find('\n', std::min(start + size, failure->text.size() - 1));
        pieces.push_back(failure->text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return pieces;
}

// Queues the whole run in advance. Nothing is cancelled if the build stops early; the queued
// actions check the status themselves.
void BuildMachine::run(const std::string& key)
{
    std::vector<std::string> pieces = outputOf(key);
    // Each run prints its own times, paths and hashes, as a real machine does.
    RunNoise noise(key);
    for (std::string& piece : pieces)
        piece = noise.apply(std::move(piece));
    const std::size_t steps = pieces.size();
    // One share more than there are pieces leaves a gap before the end: 34 pieces over 35 s come
    // at 1 s to 34 s, and finish() at 35 s. The division rounds down, so no piece falls due after
    // finish(), and equal times run in the order they were queued.
    const auto step = inProgressTime_ / (steps + 1);
    for (std::size_t i = 0; i < steps; ++i) {
        // The piece is copied into the action because the vector is gone when run() returns.
        simulator_.schedule(step * (i + 1), [this, key, i, steps, piece = pieces[i]] {
            const auto build = store_.find(key);
            if (!build || build->statusCode != "in_progress")
                return;
            // With 34 pieces, 0 to 6 give index 0, 7 to 13 give 1, and 28 to 33 give 4. As i is
            // below steps, the index stays inside the array.
            const char* substatus = kSubstatuses[i * kSubstatuses.size() / steps];
            if (build->substatusCode != substatus)
                store_.update(key,
                              [&](ServiceBuild& changed) { changed.substatusCode = substatus; });
            log(key, piece);
        });
    }
    simulator_.schedule(inProgressTime_, [this, key] { finish(key); });
}

// Does nothing for a build that was removed or left "in_progress" in the meantime, so a stop is
// not overwritten.
void BuildMachine::finish(const std::string& key)
{
    const auto build = store_.find(key);
    if (!build || build->statusCode != "in_progress")
        return;
    if (build->buildType == "Configuration") {
        // Without a handler the session counts as prepared.
        if (prepareRemoteSession_ && !prepareRemoteSession_(*build)) {
            log(key, "The project could not be prepared on the build machine.\n");
            store_.update(key, [](ServiceBuild& changed) {
                changed.errorMessage = "Remote session not prepared";
            });
            store_.setStatus(key, "failed");
            return;
        }
        log(key, "The build machine is ready for your remote session.\n");
        // Both fields change in one update, so the store never holds "config" without a running
        // desktop from here.
        store_.update(key, [](ServiceBuild& changed) {
            changed.statusCode = "config";
            changed.remoteDesktopStatus = "running";
        });
        return;
    }
    std::string outcome;
    std::optional<std::string> failureMessage;
    {
        const std::lock_guard lock(mutex_);
        const auto found = outcomes_.find(key);
        outcome = found == outcomes_.end() ? defaultOutcome_ : found->second;
        if (const auto message = failureMessages_.find(key); message != failureMessages_.end())
            failureMessage = message->second;
    }
    if (outcome == "failed") {
        // A build told to fail after its log began ends with a short failure.
        if (!failureMessage) {
            for (const char* line : kFailureOutput)
                log(key, std::string(line) + "\n");
        }
        // The message is stored before the status, so whoever reacts to "failed" can already read
        // it.
        store_.update(key, [&failureMessage](ServiceBuild& changed) {
            changed.errorMessage = failureMessage.value_or("Xcode build failed");
        });
    }
    // Comes last because an ended status makes onChange() close the event stream, after which no
    // log line should follow.
    store_.setStatus(key, outcome);
}

// Packs up to eight lines into one event. `chunk` counts wire bytes, while remaining_ counts plain
// text. It must be above 0, since 0 returns the empty string that means the end.
std::string BulkLog::next(std::size_t chunk)
{
    std::string events;
    while (remaining_ > 0 && events.size() < chunk) {
        std::string text;
        for (int i = 0; i < 8 && text.size() < remaining_; ++i, ++line_)
            text += "[" + std::to_string(line_) + "] " + kBuildOutput[line_ % kBuildOutput.size()] +
                    "\n";
        remaining_ -= std::min(remaining_, text.size());
        events += formatEvent("log", logData(text));
    }
    return events;
}

// `chunk` decides only where the text is divided between calls, not what it says; it must be above
// 0, as an empty result means the end.
std::string GeneratedLog::next(std::size_t chunk)
{
    std::string text;
    while (remaining_ > 0 && text.size() < chunk) {
        const std::size_t index = line_++;
        std::string line =
            "[" + std::to_string(index) + "] " + kBuildOutput[index % kBuildOutput.size()] + "\n";
        // The last line is replaced by dots, not cut, which could split a multi-byte character.
        // Five bytes left give four dots and a line end; one byte left gives just the line end.
        if (line.size() > remaining_)
            line = std::string(remaining_ - 1, '.') + "\n";
        remaining_ -= line.size();
        text += line;
    }
    return text;
}
