/*
 * Turns the command line into the service's options, or into an error text or a request for help.
 * Two tables drive it: flags, which work without a value, and setters, which check a text and
 * store it in the options. parseCommandLine walks the arguments from left to right, finds each
 * name in one of the tables and applies it to a local ServiceOptions, so a later option overrides
 * an earlier one. That local object reaches the result only when the whole line was accepted,
 * which lets a setter write first and check afterwards. The help text is kept by hand and has to
 * follow the tables.
 */
#include "service_options.h"

#include "failure_logs.h"

#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>

namespace {

// Upper limit in bytes per second for --upload-rate and --download-rate; both also take 0, which
// means no limit.
constexpr std::int64_t kMaxRate = 1'000'000'000'000;

std::optional<std::int64_t> parseInteger(const std::string& text, std::int64_t min,
                                         std::int64_t max)
{
    std::int64_t value = 0;
    // from_chars skips no spaces and takes no plus sign, and it reports an error for empty text
    // and for numbers beyond 64 bits. It does stop quietly at the first other character, so the
    // comparison of end below is what refuses "80x". Both limits are inclusive.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

using Setter = std::function<bool(ServiceOptions&, const std::string&)>;

// Builds a table entry for a whole number within limits. The returned function outlives this call,
// so it has to capture the limits and assign by value. A refused text leaves the options as they
// were, and the false it returns makes parseCommandLine report the error.
Setter integerSetter(std::int64_t min, std::int64_t max,
                     std::function<void(ServiceOptions&, std::int64_t)> assign)
{
    return [=](ServiceOptions& options, const std::string& text) {
        const auto value = parseInteger(text, min, max);
        if (value)
            assign(options, *value);
        return value.has_value();
    };
}

// Seconds with decimals, from 0 to an hour, as milliseconds.
std::optional<std::int64_t> parseMilliseconds(const std::string& text, double minSeconds)
{
    std::size_t end = 0;
    double seconds = 0;
    // std::stod throws when the text does not start with a number or the number does not fit a
    // double; both count as a refused value.
    try {
        seconds = std::stod(text, &end);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The condition is written as a negated "within range" so that "nan" is refused too:
    // comparisons with it are false, and "seconds < minSeconds" would let it through. The test of
    // end refuses trailing text, as in "5s".
    if (end != text.size() || !(seconds >= minSeconds && seconds <= 3600))
        return std::nullopt;
    // The cast cuts off what is below a millisecond: "1.5" gives 1500 and "0.0005" gives 0.
    return static_cast<std::int64_t>(seconds * 1000);
}

// The counterpart of integerSetter for durations that may be 0; --build-seconds has a lower limit
// above 0 and calls parseMilliseconds itself.
Setter secondsSetter(std::function<void(ServiceOptions&, std::int64_t)> assign)
{
    return [=](ServiceOptions& options, const std::string& text) {
        const auto milliseconds = parseMilliseconds(text, 0);
        if (milliseconds)
            assign(options, *milliseconds);
        return milliseconds.has_value();
    };
}

// Options that take no value; "--name=off" turns one off again (after --profile).
using Flag = std::function<void(ServiceOptions&, bool)>;

// The caller passes the wanted state, so an entry must store the bool it gets and not just switch
// on. A name found here is not looked up in setters.
const std::map<std::string, Flag>& flags()
{
    static const std::map<std::string, Flag> table = {
        {"--redirect-downloads", [](auto& o, bool on) { o.production.redirectDownloads = on; }},
        {"--busy-retry-as-date", [](auto& o, bool on) { o.busy.retryAfterAsDate = on; }},
    };
    return table;
}

Setter textSetter(std::function<void(ServiceOptions&, const std::string&)> assign)
{
    return [=](ServiceOptions& options, const std::string& text) {
        // Makes "--secret=" an error instead of quietly setting an empty secret.
        if (text.empty())
            return false;
        assign(options, text);
        return true;
    };
}

// The table of options that need a value. An entry returns whether it accepted the text; it may
// already have changed the options when it returns false, because parseCommandLine then drops
// them.
const std::map<std::string, Setter>& setters()
{
    // The limits are checked before a number is cast to int, so the casts below cannot cut
    // anything off: the largest value cast is 1,000,000.
    static const std::map<std::string, Setter> table = {
        {"--port", integerSetter(0, 65535, [](auto& o, auto v) { o.port = static_cast<int>(v); })},
        {"--storage-port",
         integerSetter(0, 65535, [](auto& o, auto v) { o.storagePort = static_cast<int>(v); })},
        {"--demo-email", textSetter([](auto& o, const auto& v) { o.demoEmail = v; })},
        {"--demo-password", textSetter([](auto& o, const auto& v) { o.demoPassword = v; })},
        {"--secret", textSetter([](auto& o, const auto& v) { o.secret = v; })},
        {"--token-lifetime", integerSetter(0, 10LL * 365 * 24 * 3600,
                                           [](auto& o, auto v) { o.tokenLifetimeSeconds = v; })},
        {"--refresh-window", integerSetter(0, 10LL * 365 * 24 * 3600,
                                           [](auto& o, auto v) { o.refreshWindowSeconds = v; })},
        {"--appcast", textSetter([](auto& o, const auto& v) { o.appcastPath = v; })},
        {"--log-requests", textSetter([](auto& o, const auto& v) { o.requestLogPath = v; })},
        {"--fail-next",
         integerSetter(400, 599, [](auto& o, auto v) { o.failNextStatus = static_cast<int>(v); })},
        {"--busy-next",
         integerSetter(0, 1'000'000, [](auto& o, auto v) { o.busy.count = static_cast<int>(v); })},
        {"--busy-status",
         [](ServiceOptions& o, const std::string& v) {
             // Anything but "503" is stored as 429 at first; the return value then refuses what is
             // neither of the two.
             o.busy.status = v == "503" ? 503 : 429;
             return v == "429" || v == "503";
         }},
        {"--busy-retry-after",
         [](ServiceOptions& o, const std::string& v) {
             // "none" clears the optional, which is different from 0: the former stands for no
             // Retry-After at all, the latter for one of zero seconds.
             if (v == "none") {
                 o.busy.retryAfterSeconds.reset();
                 return true;
             }
             const auto seconds = parseInteger(v, 0, 3600);
             if (seconds)
                 o.busy.retryAfterSeconds = static_cast<int>(*seconds);
             return seconds.has_value();
         }},
        {"--seed",
         [](ServiceOptions& o, const std::string& v) {
             o.seed = v;
             return v == "demo" || v == "scale";
         }},
        {"--build-seconds",
         [](ServiceOptions& o, const std::string& v) {
             // Starts at 0.1 and not 0, so an accepted build time is at least 100 milliseconds.
             const auto milliseconds = parseMilliseconds(v, 0.1);
             if (milliseconds)
                 o.buildMilliseconds = *milliseconds;
             return milliseconds.has_value();
         }},
        {"--build-outcome",
         [](ServiceOptions& o, const std::string& v) {
             o.buildOutcome = v;
             return v == "succeeded" || v == "failed";
         }},
        {"--failure-template",
         [](ServiceOptions& o, const std::string& v) {
             o.failureTemplate = v;
             // The known names are kept with the failure logs, so a new template needs no change
             // here, only in the help text.
             return isFailureTemplate(v);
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
        {"--unknown-bundle-id",
         textSetter([](auto& o, const auto& v) { o.bundleIdsUnknownAtApple.insert(v); })},
        {"--profile",
         [](ServiceOptions& o, const std::string& v) {
             // Replaces the whole production part, including what earlier options had set:
             // "--latency 10 --profile production" ends with 80, the reverse order with 10.
             // Options stored outside that part, such as --storage-port, keep their values.
             o.production = ProductionBehaviour::production();
             return v == "production";
         }},
        {"--latency",
         integerSetter(0, 60000, [](auto& o, auto v) { o.production.latencyMilliseconds = v; })},
        {"--upload-rate", integerSetter(0, kMaxRate,
                                        [](auto& o, auto v) {
                                            // The lower limit of 0 keeps a negative number from
                                            // turning into a huge unsigned rate.
                                            o.production.uploadBytesPerSecond = std::uint64_t(v);
                                        })},
        {"--download-rate", integerSetter(0, kMaxRate,
                                          [](auto& o, auto v) {
                                              o.production.downloadBytesPerSecond =
                                                  std::uint64_t(v);
                                          })},
        {"--store-seconds",
         secondsSetter([](auto& o, auto v) { o.production.storeMilliseconds = v; })},
        {"--prepare-seconds",
         secondsSetter([](auto& o, auto v) { o.production.prepareMilliseconds = v; })},
        {"--async-stop",
         secondsSetter([](auto& o, auto v) { o.production.asyncStopMilliseconds = v; })},
        {"--drop-streams-every",
         secondsSetter([](auto& o, auto v) { o.production.dropStreamsEveryMilliseconds = v; })},
        {"--keep-alive",
         integerSetter(0, 3600, [](auto& o, auto v) { o.production.keepAliveSeconds = v; })},
    };
    return table;
}

} // namespace

ProductionBehaviour ProductionBehaviour::production()
{
    // Starts from the defaults, so a field not set below keeps its default under the profile. The
    // help text repeats these values under --profile, in seconds where the fields hold
    // milliseconds.
    ProductionBehaviour behaviour;
    behaviour.latencyMilliseconds = 80;
    // Line speeds in bits per second, divided by eight to get bytes: 2,500,000 for uploads and
    // 12,500,000 for downloads.
    behaviour.uploadBytesPerSecond = 20'000'000 / 8;
    behaviour.downloadBytesPerSecond = 100'000'000 / 8;
    behaviour.storeMilliseconds = 20'000;
    behaviour.prepareMilliseconds = 15'000;
    behaviour.redirectDownloads = true;
    behaviour.asyncStopMilliseconds = 5'000;
    behaviour.dropStreamsEveryMilliseconds = 45'000;
    behaviour.keepAliveSeconds = 5;
    return behaviour;
}

// Stops at the first problem and returns it in error. With help or an error, options is not filled
// in, so a caller has to look at those two first.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments)
{
    ParsedCommandLine result;
    ServiceOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        // Help wins over whatever follows it, even a wrong option, but a mistake before it is
        // reported first.
        if (name == "--help" || name == "-h") {
            result.helpRequested = true;
            return result;
        }
        // Stays empty when the argument has no "=", which is not the same as the empty text of
        // "--name=".
        std::optional<std::string> value;
        // Splits at the first "=" only, so "--secret=a=b" gives the value "a=b". The value has to
        // be copied before resize cuts it off the name.
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (const auto flag = flags().find(name); flag != flags().end()) {
            // A flag takes its value only after "=". In "--redirect-downloads off" the flag is
            // switched on, and "off" is then read as an argument of its own and reported as an
            // unknown option.
            if (value && *value != "on" && *value != "off") {
                result.error = "invalid value for " + name;
                return result;
            }
            flag->second(options, !value || *value == "on");
            continue;
        }
        const auto setter = setters().find(name);
        if (setter == setters().end()) {
            result.error = "unknown option " + name;
            return result;
        }
        if (!value) {
            // Checked before the next argument is read, as the index below would otherwise run
            // past the end.
            if (i + 1 == arguments.size()) {
                result.error = name + " needs a value";
                return result;
            }
            // Moves i on, so the loop does not read the value as an option. The next argument is
            // taken whatever it looks like, even when it starts with "--".
            value = arguments[++i];
        }
        // The value itself is left out of the message: it may be the secret or a password.
        if (!setter->second(options, *value)) {
            result.error = "invalid value for " + name;
            return result;
        }
    }
    // Reached only when each argument was accepted, so half-applied options do not get out.
    result.options = options;
    return result;
}

std::string usageText()
{
    // A raw string, printed as it stands with its line breaks and indentation. It ends at the
    // first closing parenthesis directly followed by a double quote, so that pair must not occur
    // in the text. Names, ranges and defaults are typed in by hand; a change to a table entry, to
    // production() or to a default has to be repeated here.
    return R"(Usage: quorix_local_service [options]

Stand-in for the Quorix service on 127.0.0.1. Prints
"listening on http://127.0.0.1:PORT" as its first line; SIGTERM or SIGINT stop it.

Options:
  --port N               port to listen on; 0 picks a free one (default 0)
  --demo-email TEXT      e-mail address of the demo account (default demo@quorix.local)
  --demo-password TEXT   password of the demo account (default demo-password)
  --secret TEXT          token signing secret (default: random at every start)
  --token-lifetime SECS  lifetime of issued tokens; 0 makes them expire at once (default 3600)
  --refresh-window SECS  how long after sign-in a token can still be renewed; 0 refuses every
                         renewal (default 604800, a week)
  --appcast FILE         RSS file served verbatim as the update appcast (default: empty channel)
  --log-requests FILE    append one JSON line {"method","path","status"} per request
  --fail-next STATUS     answer the first request with this error status (400..599)
  --busy-next N          answer the next N requests as a busy service: the status of
                         --busy-status (429 or 503, default 429) with a Retry-After of
                         --busy-retry-after SECS (0..3600, or none; default 1), written as an
                         HTTP date that far ahead with --busy-retry-as-date
  --seed demo            start with example data: the users alice and bob, and builds, developer
                         accounts and applications of the demo user
  --seed scale           start with long lists for the demo user: 10,000 builds, 1,000 teams and
                         500 developer accounts of 10 applications each (and the users alice and bob)
  --unknown-bundle-id ID refuse to import this bundle ID, as unknown at Apple (repeatable)
  --build-seconds N      how long a simulated build runs from "created" to its end;
                         decimals allowed, 0.1..3600 (default 5)
  --build-outcome OUTCOME  how simulated builds end: succeeded or failed (default succeeded)
  --failure-template NAME  the log a failed build writes: swift, dart, pods, signing, linker
                         or silent (none at all)
                         (default swift)
  --mac-change CHANGE    what the developer on a configuration build's machine changes:
                         edit, none or conflict (default edit)
  --ssh-machine KIND     what the build machines' SSH servers are: libssh (the service's own)
                         or openssh (a stock sshd; needs root, as it sets the password of the
                         system account quorix for every build) (default libssh)

Production behaviour (all off by default; options after --profile override it):
  --profile production   all of the below at realistic values: --latency 80 --upload-rate 2500000
                         --download-rate 12500000 --store-seconds 20 --prepare-seconds 15
                         --redirect-downloads --async-stop 5 --drop-streams-every 45
                         --keep-alive 5
  --latency MS           wait this long before every answer
  --upload-rate BYTES    read request bodies at most this fast (bytes per second; 0: no limit)
  --download-rate BYTES  send answer bodies at most this fast (bytes per second; 0: no limit)
  --store-seconds N      wait after the last byte of an upload before answering it
  --prepare-seconds N    wait before the first byte of result/ and patch/
  --redirect-downloads[=off]  answer result/, patch/, the full log and the IPA with a 302 to a
                         storage origin on a second port, which refuses requests with an
                         Authorization header
  --storage-port N       the storage origin's port; 0 picks a free one (default 0)
  --async-stop N         stop/ answers the build still running and stops it N seconds later
  --drop-streams-every N cut every event stream N seconds after it opened
  --keep-alive SECS      keep connections alive, closing them after SECS idle (whole seconds,
                         0 to 3600; 0: one request per connection)
  (N: seconds, decimals allowed, 0 to 3600; 0 turns the behaviour off)

  --help                 show this text
)";
}
