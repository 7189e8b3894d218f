#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the command line asks of the service.
struct ServiceOptions {
    int port = 0;
    std::string demoEmail = "demo@quorix.local";
    std::string demoPassword = "demo-password";
    std::optional<std::string> secret;
    std::int64_t tokenLifetimeSeconds = 3600;
    std::optional<std::string> appcastPath;
    std::optional<std::string> requestLogPath;
    std::optional<int> failNextStatus;
    // "demo" fills the service with example data for the demo user.
    std::optional<std::string> seed;
    std::set<std::string> bundleIdsUnknownAtApple;
    // How long a simulated build runs from "created" to its end, and how it ends.
    std::int64_t buildMilliseconds = 5000;
    std::string buildOutcome = "succeeded";
    // What the simulated developer changes on a configuration build's machine.
    std::string macChange = "edit";
    // What the build machines speak: "libssh" (the service's own SSH server) or
    // "openssh" (a stock sshd, which takes root).
    std::string sshMachine = "libssh";
};

struct ParsedCommandLine {
    std::optional<ServiceOptions> options;  // none when help was asked for or on error
    bool helpRequested = false;
    std::string error;
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();
