#pragma once

#include "service_build.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Every build of the service, in memory and shared by all request threads.
class BuildStore {
public:
    using Listener = std::function<void(const ServiceBuild&)>;

    // Stores the build under a new key and gives it back as stored.
    ServiceBuild add(ServiceBuild build);
    std::optional<ServiceBuild> find(const std::string& key) const;
    // The builds a user sees, newest first: their own and those shared with them.
    std::vector<ServiceBuild> listFor(const std::string& username) const;

    // Applies the change, then tells the listeners; none when there is no such build.
    std::optional<ServiceBuild> update(const std::string& key,
                                       const std::function<void(ServiceBuild&)>& change);
    // Moves the build to a status; an ended build gets its finish time.
    std::optional<ServiceBuild> setStatus(const std::string& key, const std::string& statusCode);

    // The highest build number of the application's publication builds, if any.
    std::optional<long long> highestPublicationBuildNumber(const std::string& appKey) const;

    // Called after every change with the build as changed, on the thread that
    // changed it and outside the store's lock.
    void addListener(Listener listener);

private:
    std::string newKeyLocked() const;

    mutable std::mutex mutex_;
    std::vector<ServiceBuild> builds_; // oldest first
    std::vector<Listener> listeners_;
};
