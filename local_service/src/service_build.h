#pragma once

#include "json_reply.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One build as the service keeps it. `toJson` gives the object the service
// answers, with every key (also those the client does not keep).
struct ServiceBuild {
    std::string key;
    std::string name;
    std::string application; // the application's name
    std::string appKey;
    std::string buildType; // the label, e.g. "Ad Hoc"; the client reads it in lower case
    std::string creator;   // username
    std::optional<std::string> flutterVersion;
    std::optional<std::string> minSdk;
    std::optional<std::string> appVersion;
    std::optional<long long> buildNumber;
    std::string mode = "release";
    std::optional<std::string> target;
    std::optional<std::string> flavor;
    std::string statusCode = "created";
    std::optional<std::string> substatusCode;
    std::optional<std::string> certificate;
    std::optional<std::string> profile;
    std::optional<std::string> remoteDesktopStatus;
    std::string source;      // file name of the uploaded archive
    std::string archivePath; // where the service keeps the uploaded archive (not answered)
    std::string startTime;
    std::optional<std::string> finishTime;
    std::optional<std::string> errorMessage;
    // When the build entered each status and substatus it went through while
    // the service ran it (a seeded build has none): code and time.
    std::vector<std::pair<std::string, std::string>> statusTimes;
    // Other users who see this build in their list (teammates).
    std::set<std::string> sharedWith;

    Json toJson() const;

private:
    Json statusTimesJson() const;
};

// The label of a build type identifier ("ad-hoc" gives "Ad Hoc"); none when unknown.
std::optional<std::string> buildTypeLabel(const std::string& identifier);

// The human-readable text of a status value.
std::string statusText(const std::string& statusCode);

bool isRunningStatus(const std::string& statusCode);

// Now as an ISO 8601 UTC text with a "Z" designator.
std::string utcNow();
// The same with milliseconds.
std::string utcNowWithMilliseconds();
// The same, that long from now.
std::string utcAfter(std::chrono::seconds delay);
