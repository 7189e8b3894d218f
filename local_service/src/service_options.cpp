#include "service_options.h"

#include <charconv>
#include <stdexcept>
#include <functional>
#include <map>

namespace {

std::optional<std::int64_t> parseInteger(const std::string& text, std::int64_t min, std::int64_t max)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

using Setter = std::function<bool(ServiceOptions&, const std::string&)>;

Setter integerSetter(std::int64_t min, std::int64_t max, std::function<void(ServiceOptions&, std::int64_t)> assign)
{
    return [=](ServiceOptions& options, const std::string& text) {
        const auto value = parseInteger(text, min, max);
        if (value)
            assign(options, *value);
        return value.has_value();
    };
}

Setter textSetter(std::function<void(ServiceOptions&, const std::string&)> assign)
{
    return [=](ServiceOptions& options, const std::string& text) {
        if (text.empty())
            return false;
        assign(options, text);
        return true;
    };
}

const std::map<std::string, Setter>& setters()
{
    static const std::map<std::string, Setter> table = {
        {"--port", integerSetter(0, 65535, [](auto& o, auto v) { o.port = static_cast<int>(v); })},
        {"--demo-email", textSetter([](auto& o, const auto& v) { o.demoEmail = v; })},
        {"--demo-password", textSetter([](auto& o, const auto& v) { o.demoPassword = v; })},
        {"--secret", textSetter([](auto& o, const auto& v) { o.secret = v; })},
        {"--token-lifetime",
         integerSetter(0, 10LL * 365 * 24 * 3600, [](auto& o, auto v) { o.tokenLifetimeSeconds = v; })},
        {"--appcast", textSetter([](auto& o, const auto& v) { o.appcastPath = v; })},
        {"--log-requests", textSetter([](auto& o, const auto& v) { o.requestLogPath = v; })},
        {"--fail-next", integerSetter(400, 599, [](auto& o, auto v) { o.failNextStatus = static_cast<int>(v); })},
        {"--seed",
         [](ServiceOptions& o, const std::string& v) {
             o.seed = v;
             return v == "demo";
         }},
        {"--build-seconds",
         [](ServiceOptions& o, const std::string& v) {
             std::size_t end = 0;
             double seconds = 0;
             try {
                 seconds = std::stod(v, &end);
             } catch (const std::exception&) {
                 return false;
             }
             if (end != v.size() || !(seconds >= 0.1 && seconds <= 3600))
                 return false;
             o.buildMilliseconds = static_cast<std::int64_t>(seconds * 1000);
             return true;
         }},
        {"--build-outcome",
         [](ServiceOptions& o, const std::string& v) {
             o.buildOutcome = v;
             return v == "succeeded" || v == "failed";
         }},
        {"--mac-change",
         [](ServiceOptions& o, const std::string& v) {
             o.macChange = v;
             return v == "edit" || v == "none" || v == "conflict";
         }},
        {"--ssh-machine",
         [](ServiceOptions& o, const std::string& v) {
             o.sshMachine = v;
             return v == "libssh" || v == "openssh";
         }},
        {"--unknown-bundle-id", textSetter([](auto& o, const auto& v) { o.bundleIdsUnknownAtApple.insert(v); })},
    };
    return table;
}

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    ParsedCommandLine result;
    ServiceOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        if (name == "--help" || name == "-h") {
            result.helpRequested = true;
            return result;
        }
        std::optional<std::string> value;
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const auto setter = setters().find(name);
        if (setter == setters().end()) {
            result.error = "unknown option " + name;
            return result;
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                result.error = name + " needs a value";
                return result;
            }
            value = arguments[++i];
        }
        // The value itself is left out of the message: it may be the secret or a password.
        if (!setter->second(options, *value)) {
            result.error = "invalid value for " + name;
            return result;
        }
    }
    result.options = options;
    return result;
}

std::string usageText()
{
    return R"(Usage: quorix_local_service [options]

Stand-in for the Quorix service on 127.0.0.1. Prints
"listening on http://127.0.0.1:PORT" as its first line; SIGTERM or SIGINT stop it.

Options:
  --port N               port to listen on; 0 picks a free one (default 0)
  --demo-email TEXT      e-mail address of the demo account (default demo@quorix.local)
  --demo-password TEXT   password of the demo account (default demo-password)
  --secret TEXT          token signing secret (default: random at every start)
  --token-lifetime SECS  lifetime of issued tokens; 0 makes them expire at once (default 3600)
  --appcast FILE         RSS file served verbatim as the update appcast (default: empty channel)
  --log-requests FILE    append one JSON line {"method","path","status"} per request
  --fail-next STATUS     answer the first request with this error status (400..599)
  --seed demo            start with example data: the users alice and bob, and builds, developer
                         accounts and applications of the demo user
  --unknown-bundle-id ID refuse to import this bundle ID, as unknown at Apple (repeatable)
  --build-seconds N      how long a simulated build runs from "created" to its end;
                         decimals allowed, 0.1..3600 (default 5)
  --build-outcome OUTCOME  how simulated builds end: succeeded or failed (default succeeded)
  --mac-change CHANGE    what the developer on a configuration build's machine changes:
                         edit, none or conflict (default edit)
  --ssh-machine KIND     what the build machines' SSH servers are: libssh (the service's own)
                         or openssh (a stock sshd; needs root, as it sets the password of the
                         system account quorix for every build) (default libssh)
  --help                 show this text
)";
}
