/*
 * Fills the stores with long lists of made-up records for the demo user. Developer accounts and
 * their applications come first, since the builds and teams then refer to those applications by
 * name and key. The values written here are derived from running numbers, without randomness or
 * the current time, so they are the same at each start. Builds and teams pick their application by
 * a remainder over the list, which therefore must not be empty.
 */
#include "scale_seed.h"

#include "apple_seed.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kBuilds = 10'000;
constexpr int kTeams = 1'000;
constexpr int kDeveloperAccounts = 500;
constexpr int kApplicationsPerAccount = 10;

// The oldest seeded build starts at 2025-01-01T00:00:00Z; one starts every
// 40 minutes after it and runs for 12.
constexpr std::time_t kFirstStart = 1'735'689'600;
constexpr std::time_t kStartEvery = 40 * 60;
constexpr std::time_t kRunsFor = 12 * 60;

std::string utcText(std::time_t time)
{
    // gmtime_r fills this local struct instead of one shared by the process. The format takes 20
    // characters and a terminator, which fit in the 32 below.
    std::tm parts{};
    gmtime_r(&time, &parts);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text.data();
}

// Ten upper-case letters or digits, unique for each number below 36^10.
std::string tenCharacterId(const char* prefix, int number)
{
    static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string id(prefix);
    std::string tail;
    // Digits are put in front, lowest first, and once rest is 0 the loop keeps adding "0" up to
    // ten characters. Prefix "T" with 37 gives "T000000011", as 37 is 1 * 36 + 1.
    for (int rest = number; tail.size() + id.size() < 10; rest /= 36)
        tail.insert(tail.begin(), digits[rest % 36]);
    return id + tail;
}

std::string numbered(const char* name, int number)
{
    return name + std::to_string(number);
}

// A UUID whose last group is the number.
std::string issuerId(int number)
{
    std::array<char, 40> text{};
    // Padded to twelve hexadecimal digits: 500 ends in "0000000001f4".
    std::snprintf(text.data(), text.size(), "6f1c0e2a-3b4d-4c5e-8f90-%012x", unsigned(number));
    return text.data();
}

std::vector<ApplicationRecord> seedAccounts(AppleState& apple, const AccountProfile& demo)
{
    std::vector<ApplicationRecord> applications;
    for (int a = 1; a <= kDeveloperAccounts; ++a) {
        const DeveloperAccountRecord added =
            seedAccount(apple, demo, numbered("Account ", a), tenCharacterId("T", a),
                        tenCharacterId("K", a), issuerId(a));
        for (int n = 1; n <= kApplicationsPerAccount; ++n) {
            const std::string account = std::to_string(a);
            const std::string number = std::to_string(n);
            // The separator between the two numbers keeps names and bundle IDs distinct: "App
            // 1.11" is not "App 11.1".
            const ApplicationOutcome outcome = apple.addApplication(
                demo.id,
                NewApplication{"App " + account + "." + number,
                               "com.scale.account" + account + ".app" + number, added.key, true});
            applications.push_back(*outcome.application);
        }
    }
    return applications;
}

void seedBuilds(BuildStore& store, const std::vector<ApplicationRecord>& applications,
                const std::string& creator)
{
    struct Kind {
        const char* type;
        const char* status;
    };
    // These are all final statuses, which fits the finish time that each seeded build gets.
    static constexpr std::array<Kind, 5> kinds{{{"Ad Hoc", "succeeded"},
                                                {"Publication", "succeeded"},
                                                {"Development", "failed"},
                                                {"Validation", "stopped"},
                                                {"Distribution", "succeeded"}}};
    // Added oldest first: the list answers newest first.
    for (int i = 0; i < kBuilds; ++i) {
        // Five kinds divide the 5,000 applications evenly, so the two builds of an application are
        // of one kind: i = 2 and i = 5002 are both failed Development builds of the same
        // application.
        const Kind& kind = kinds[std::size_t(i) % kinds.size()];
        const ApplicationRecord& application = applications[std::size_t(i) % applications.size()];
        // Build i = 1 starts 40 minutes after the first and finishes at minute 52; the last, i =
        // 9999, starts 277 days and 18 hours after the first.
        const std::time_t start = kFirstStart + std::time_t(i) * kStartEvery;
        ServiceBuild build;
        build.name = numbered("build-", i + 1);
        build.application = application.name;
        build.appKey = application.key;
        build.buildType = kind.type;
        build.creator = creator;
        build.flutterVersion = "3.24.5";
        build.minSdk = "12.0";
        build.appVersion = "2.0.0";
        build.buildNumber = i + 1;
        build.target = "lib/main.dart";
        build.statusCode = kind.status;
        build.source = "app.zip";
        build.startTime = utcText(start);
        build.finishTime = utcText(start + kRunsFor);
        if (build.statusCode == "failed")
            build.errorMessage = "Command PhaseScriptExecution failed with a nonzero exit code";
        // The move gives the build's texts away, so this has to stay its last use.
        store.add(std::move(build));
    }
}

void seedTeams(TeamStore& teams, const std::vector<ApplicationRecord>& applications,
               const AccountProfile& demo, const DemoUsers& teammates)
{
    for (int t = 0; t < kTeams; ++t) {
        // Even numbers go to alice and odd ones to bob, 500 teams each.
        const AccountProfile& teammate = t % 2 == 0 ? teammates.alice : teammates.bob;
        const TeamRecord team = teams.create(demo.id, numbered("Team ", t + 1), {teammate.id});
        // With fewer teams than applications, the first 1,000 applications get one team each and
        // the others none.
        teams.link(Linked::application, team.key,
                   applications[std::size_t(t) % applications.size()].key);
    }
}

} // namespace

void seedScale(BuildStore& builds, AppleState& apple, TeamStore& teams, const AccountProfile& demo,
               const DemoUsers& teammates)
{
    const std::vector<ApplicationRecord> applications = seedAccounts(apple, demo);
    seedBuilds(builds, applications, demo.username);
    seedTeams(teams, applications, demo, teammates);
}
