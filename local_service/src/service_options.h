#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// How much the service behaves like a production one: slow, rate-limited,
// redirecting and asynchronous. Everything is off (zero) by default.
struct ProductionBehaviour {
    std::int64_t latencyMilliseconds = 0;     // before every answer
    std::uint64_t uploadBytesPerSecond = 0;   // request bodies; 0: as fast as they come
    std::uint64_t downloadBytesPerSecond = 0; // answer bodies; 0: as fast as the socket takes them
    std::int64_t storeMilliseconds = 0;       // after the last byte of an upload, before its answer
    std::int64_t prepareMilliseconds = 0;     // before the first byte of result/ and patch/
    bool redirectDownloads =
        false; // result/, patch/, the full log and the IPA from a storage origin
    std::int64_t asyncStopMilliseconds =
        0; // stop/ answers at once, the build stops this much later
    std::int64_t dropStreamsEveryMilliseconds = 0; // every event stream is cut after this long
    // Connections are kept alive and closed after this long idle; 0: one
    // request per connection.
    std::int64_t keepAliveSeconds = 0;

    // 80 ms latency, 20 Mbit/s up, 100 Mbit/s down, 20 s store, 15 s prepare,
    // redirects, stops 5 s after stop/, streams cut every 45 s, idle
    // connections closed after 5 s.
    static ProductionBehaviour production();
};

// The next `count` requests are answered as a busy service does.
struct BusyOptions {
    int count = 0;
    int status = 429;                         // or 503
    std::optional<int> retryAfterSeconds = 1; // none: no Retry-After
    bool retryAfterAsDate = false;            // the Retry-After as an HTTP date that far ahead
};

// What the command line asks of the service.
struct ServiceOptions {
    int port = 0;
    // The storage origin's port (with redirected downloads); 0 picks a free one.
    int storagePort = 0;
    std::string demoEmail = "demo@quorix.local";
    std::string demoPassword = "demo-password";
    std::optional<std::string> secret;
    std::int64_t tokenLifetimeSeconds = 3600;
    // How long after its first token a chain of renewals may go on.
    std::int64_t refreshWindowSeconds = 7 * 24 * 3600;
    std::optional<std::string> appcastPath;
    std::optional<std::string> requestLogPath;
    std::optional<int> failNextStatus;
    BusyOptions busy;
    // "demo" fills the service with example data for the demo user, "scale"
    // with long lists.
    std::optional<std::string> seed;
    std::set<std::string> bundleIdsUnknownAtApple;
    // How long a simulated build runs from "created" to its end, and how it ends.
    std::int64_t buildMilliseconds = 5000;
    std::string buildOutcome = "succeeded";
    // The log a failed build writes (see failure_logs.h).
    std::string failureTemplate = "swift";
    // What the simulated developer changes on a configuration build's machine.
    std::string macChange = "edit";
    // What the build machines speak: "libssh" (the service's own SSH server) or
    // "openssh" (a stock sshd, which takes root).
    std::string sshMachine = "libssh";
    ProductionBehaviour production;
};

struct ParsedCommandLine {
    std::optional<ServiceOptions> options; // none when help was asked for or on error
    bool helpRequested = false;
    std::string error;
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();
