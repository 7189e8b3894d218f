#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Sample data loaded at start.
enum class Seed { demo };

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
    std::optional<Seed> seed;
};

struct ParsedCommandLine {
    std::optional<ServiceOptions> options;  // none when help was asked for or on error
    bool helpRequested = false;
    std::string error;
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

std::string usageText();
