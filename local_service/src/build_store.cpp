/*
 * Keeps the builds in one vector in the order they were added and guards it, with the listeners,
 * by a single mutex. Lookups scan the vector and hand out copies, so a caller never holds a
 * reference into it. Changes to a stored build go through update(), which setStatus() also uses;
 * it records the times of new steps and then notifies the listeners after releasing the lock.
 * add() notifies nobody.
 */
#include "build_store.h"

#include <algorithm>
#include <random>

namespace {

constexpr std::string_view kKeyAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kKeyLength = 12;

} // namespace

// The caller must hold mutex_, because the keys in builds_ are read here and the mutex cannot be
// locked twice by one thread.
std::string BuildStore::newKeyLocked() const
{
    static thread_local std::mt19937 random{std::random_device{}()};
    // Both bounds are included, hence the size minus one: 36 characters give 0 to 35.
    std::uniform_int_distribution<std::size_t> pick(0, kKeyAlphabet.size() - 1);
    for (;;) {
        std::string key;
        for (int i = 0; i < kKeyLength; ++i)
            key += kKeyAlphabet[pick(random)];
        const bool taken = std::any_of(builds_.begin(), builds_.end(),
                                       [&](const auto& b) { return b.key == key; });
        if (!taken)
            return key;
    }
}

ServiceBuild BuildStore::add(ServiceBuild build)
{
    {
        const std::lock_guard lock(mutex_);
        build.key = newKeyLocked();
        if (build.startTime.empty())
            build.startTime = utcNow();
        // This first entry switches step recording on. A build added in an ended status keeps an
        // empty list, and update() then records nothing for it.
        if (isRunningStatus(build.statusCode))
            build.statusTimes.emplace_back(build.statusCode, utcNowWithMilliseconds());
        builds_.push_back(build);
    }
    return build;
}

std::optional<ServiceBuild> BuildStore::find(const std::string& key) const
{
    const std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(builds_.begin(), builds_.end(), [&](const auto& b) { return b.key == key; });
    if (found == builds_.end())
        return std::nullopt;
    return *found;
}

std::vector<ServiceBuild> BuildStore::listFor(const std::string& username) const
{
    const std::lock_guard lock(mutex_);
    std::vector<ServiceBuild> seen;
    // New builds are appended, so walking backwards gives newest first.
    for (auto build = builds_.rbegin(); build != builds_.rend(); ++build) {
        if (build->creator == username || build->sharedWith.count(username) != 0)
            seen.push_back(*build);
    }
    return seen;
}

std::optional<ServiceBuild> BuildStore::update(const std::string& key,
                                               const std::function<void(ServiceBuild&)>& change)
{
    std::optional<ServiceBuild> changed;
    std::vector<Listener> listeners;
    {
        const std::lock_guard lock(mutex_);
        const auto found = std::find_if(builds_.begin(), builds_.end(),
                                        [&](const auto& b) { return b.key == key; });
        if (found == builds_.end())
            return std::nullopt;
        const std::string status = found->statusCode;
        const std::optional<std::string> substatus = found->substatusCode;
        // Runs under the lock, so the change must not call the store again or it would deadlock.
        change(*found);
        // Steps are recorded while the service runs the build, from its start.
        if (!found->statusTimes.empty()) {
            // The substatus goes in before the status when one change sets both. Clearing a
            // substatus records nothing.
            if (found->substatusCode && found->substatusCode != substatus)
                found->statusTimes.emplace_back(*found->substatusCode, utcNowWithMilliseconds());
            if (found->statusCode != status)
                found->statusTimes.emplace_back(found->statusCode, utcNowWithMilliseconds());
        }
        changed = *found;
        // Listeners are called from a copy after unlocking, so they may use the store themselves.
        listeners = listeners_;
    }
    for (const Listener& listener : listeners)
        listener(*changed);
    return changed;
}

std::optional<ServiceBuild> BuildStore::setStatus(const std::string& key,
                                                  const std::string& statusCode)
{
    return update(key, [&](ServiceBuild& build) {
        build.statusCode = statusCode;
        // The first finish time stays: a later move to another ended status does not overwrite it.
        if (!isRunningStatus(statusCode) && !build.finishTime)
            build.finishTime = utcNow();
    });
}

std::optional<long long> BuildStore::highestPublicationBuildNumber(const std::string& appKey) const
{
    const std::lock_guard lock(mutex_);
    std::optional<long long> highest;
    for (const ServiceBuild& build : builds_) {
        // The first match stands in for the missing maximum, so numbers 3, 7 and 5 give 3, 7, 7.
        if (build.appKey == appKey && build.buildType == "Publication" && build.buildNumber)
            highest = std::max(highest.value_or(*build.buildNumber), *build.buildNumber);
    }
    return highest;
}

void BuildStore::addListener(Listener listener)
{
    const std::lock_guard lock(mutex_);
    listeners_.push_back(std::move(listener));
}
