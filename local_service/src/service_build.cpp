/*
 * Turns a build into the JSON object that the service answers, and supplies the labels, status
 * texts and UTC times that go with it. A build stores status codes only; toJson looks up their
 * readable texts when it is called. The lookup tables are built once, on first use, and only read
 * afterwards.
 */
#include "service_build.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>

namespace {

// Keeps an unset value in the answer as null, so its key is still there.
Json orNull(const std::optional<std::string>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

Json ServiceBuild::toJson() const
{
    // archivePath and sharedWith are left out. A new field reaches the answer only when it is
    // added here.
    return Json{
        {"key", key},
        {"name", name},
        {"application", application},
        {"appKey", appKey},
        {"build_type", buildType},
        {"creator", creator},
        {"flutter_version", orNull(flutterVersion)},
        {"min_sdk", orNull(minSdk)},
        {"app_version", orNull(appVersion)},
        {"build_number", buildNumber ? Json(*buildNumber) : Json(nullptr)},
        {"mode", mode},
        {"target", orNull(target)},
        {"flavor", orNull(flavor)},
        {"source", source},
        {"status", statusText(statusCode)},
        {"status_code", statusCode},
        {"substatus", substatusCode ? Json(statusText(*substatusCode)) : Json(nullptr)},
        {"substatus_code", orNull(substatusCode)},
        {"certificate", orNull(certificate)},
        {"profile", orNull(profile)},
        {"remote_desktop_status", orNull(remoteDesktopStatus)},
        {"start_time", startTime},
        {"finish_time", orNull(finishTime)},
        {"error_message", orNull(errorMessage)},
        {"status_times", statusTimesJson()},
    };
}

Json ServiceBuild::statusTimesJson() const
{
    // Made an array from the start, so a build without recorded times answers [] and not null.
    Json times = Json::array();
    for (const auto& [code, time] : statusTimes)
        times.push_back(Json{{"status_code", code}, {"status", statusText(code)}, {"time", time}});
    return times;
}

std::optional<std::string> buildTypeLabel(const std::string& identifier)
{
    static const std::map<std::string, std::string> labels = {
        {"configuration", "Configuration"},
        {"development", "Development"},
        {"ad-hoc", "Ad Hoc"},
        {"distribution", "Distribution"},
        {"validation", "Validation"},
        {"publication", "Publication"},
    };
    // The match is exact: "ad-hoc" has a label, while "Ad Hoc" or "AD-HOC" has none.
    const auto found = labels.find(identifier);
    if (found == labels.end())
        return std::nullopt;
    return found->second;
}

std::string statusText(const std::string& statusCode)
{
    // Holds statuses and substatuses together, because toJson looks up both here.
    static const std::map<std::string, std::string> texts = {
        {"created", "Created"},
        {"waiting_instance", "Waiting for a build machine"},
        {"in_progress", "In progress"},
        {"config", "Remote configuration"},
        {"succeeded", "Succeeded"},
        {"failed", "Failed"},
        {"stopped", "Stopped"},
        {"archived", "Archived"},
        {"deleted", "Deleted"},
        {"cloning_project", "Cloning the project"},
        {"installing_dependencies", "Installing dependencies"},
        {"building", "Building"},
        {"signing", "Signing"},
        {"uploading_artifacts", "Uploading artifacts"},
    };
    const auto found = texts.find(statusCode);
    // A code without a text is returned as it is, so a missing entry shows the raw code instead of
    // failing.
    return found == texts.end() ? statusCode : found->second;
}

bool isRunningStatus(const std::string& statusCode)
{
    // Substatuses such as "building" do not count as running, nor does an unknown code; a new
    // running status has to be added here.
    return statusCode == "created" || statusCode == "waiting_instance" ||
           statusCode == "in_progress" || statusCode == "config";
}

std::string utcNow()
{
    return utcAfter(std::chrono::seconds(0));
}

std::string utcNowWithMilliseconds()
{
    const auto now = std::chrono::system_clock::now();
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::string text = utcNow();
    char fraction[8];
    // Padding to three digits matters: 7 milliseconds must give ".007Z", as ".7Z" would mean 700.
    std::snprintf(fraction, sizeof fraction, ".%03lldZ", static_cast<long long>(milliseconds));
    // The final "Z" gives way to the fraction, which brings its own: "12:00:05Z" becomes
    // "12:00:05.007Z".
    text.replace(text.size() - 1, 1, fraction);
    return text;
}

std::string utcAfter(std::chrono::seconds delay)
{
    const std::time_t now =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() + delay);
    std::tm parts{};
    // gmtime would return a struct shared between threads; this form fills the local one.
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}
