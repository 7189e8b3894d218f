/*
 * Fills the store with a fixed set of demo builds. Each table row passes through seeded(), which
 * adds the values common to them, and then gets the fields that depend on its number, sharing and
 * status. Nothing here hands a build to the simulator, so the unfinished ones are not moved on by
 * seeding.
 */
#include "build_seed.h"

namespace {

ServiceBuild seeded(const std::string& name, const std::string& creator,
                    const std::string& buildType, const std::string& statusCode,
                    const std::string& startTime, std::optional<std::string> finishTime)
{
    ServiceBuild build;
    build.name = name;
    build.application = "Quorix Demo";
    build.appKey = "demo-app";
    build.buildType = buildType;
    build.creator = creator;
    build.flutterVersion = "3.24.5";
    build.minSdk = "12.0";
    build.appVersion = "1.4.0";
    build.mode = "release";
    build.target = "lib/main.dart";
    build.statusCode = statusCode;
    build.source = "app.zip";
    build.startTime = startTime;
    // Stays empty for the rows that have not finished.
    build.finishTime = std::move(finishTime);
    return build;
}

} // namespace

void seedDemoBuilds(BuildStore& store, const std::string& demo)
{
    // The part that differs between builds. `shared` marks a teammate's build that the demo user
    // is to see; the demo user's own rows leave it false.
    struct Row {
        const char* name;
        std::string creator;
        const char* type;
        const char* status;
        const char* start;
        std::optional<std::string> finish;
        bool shared;
    };
    const std::vector<Row> rows = {
        {"first-release", demo, "Publication", "succeeded", "2026-11-02T09:12:00Z",
         "2026-11-02T09:31:45Z", false},
        {"tester-build", demo, "Ad Hoc", "failed", "2026-11-05T14:02:10Z", "2026-11-05T14:09:58Z",
         false},
        {"store-check", demo, "Validation", "stopped", "2026-11-09T08:40:00Z",
         "2026-11-09T08:44:12Z", false},
        {"old-experiment", demo, "Development", "archived", "2026-10-01T10:00:00Z",
         "2026-10-01T10:20:00Z", false},
        {"mistake", demo, "Distribution", "deleted", "2026-10-03T16:30:00Z", "2026-10-03T16:31:00Z",
         false},
        {"alice-hotfix", "alice", "Ad Hoc", "succeeded", "2026-11-20T11:05:00Z",
         "2026-11-20T11:24:30Z", true},
        {"bob-review", "bob", "Validation", "failed", "2026-11-21T17:45:00Z",
         "2026-11-21T17:52:10Z", true},
        {"alice-nightly", "alice", "Development", "in_progress", "2026-12-15T07:00:00Z",
         std::nullopt, true},
        {"mac-session", demo, "Configuration", "config", "2026-12-15T08:00:00Z", std::nullopt,
         false},
        {"queued-build", demo, "Ad Hoc", "waiting_instance", "2026-12-15T08:10:00Z", std::nullopt,
         false},
        {"running-build", demo, "Development", "in_progress", "2026-12-15T08:12:00Z", std::nullopt,
         false},
        {"just-sent", demo, "Distribution", "created", "2026-12-15T08:15:00Z", std::nullopt, false},
    };
    // Numbers follow the order of the rows, starting at 1: "mac-session", the ninth, gets 9. A row
    // inserted higher up shifts the numbers below it.
    long long buildNumber = 1;
    for (const Row& row : rows) {
        ServiceBuild build =
            seeded(row.name, row.creator, row.type, row.status, row.start, row.finish);
        build.buildNumber = buildNumber++;
        if (row.shared)
            build.sharedWith.insert(demo);
        // The same pair of values that BuildMachine::finish() sets when a remote session is ready.
        if (build.statusCode == "config")
            build.remoteDesktopStatus = "running";
        // Only failed builds carry an error message; the others leave the field as it was.
        if (build.statusCode == "failed")
            build.errorMessage = "Command PhaseScriptExecution failed with a nonzero exit code";
        store.add(std::move(build));
    }
}
