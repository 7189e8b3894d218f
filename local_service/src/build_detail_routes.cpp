/*
 * Serves a single build over HTTP: its state, its stop, its IPA, its full log and its live events,
 * plus requests that start a simulated build or fix how it will behave. Build state lives in the
 * store, the simulator and the machine; the handlers look it up by the key in the path. What is
 * kept here is the prepared log data, shared by the request threads under `mutex_`. A bulk log has
 * to be armed before its event stream is opened, because a stream chooses its source once, at the
 * start.
 */
#include "build_detail_routes.h"

#include "failure_logs.h"
#include "full_log_body.h"
#include "json_body.h"
#include "json_reply.h"
#include "visible_build.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace {

// Upper limit of one wait for events. A quiet stream still comes back this often to notice a
// client that has gone.
constexpr std::chrono::milliseconds kEventWait{500};
constexpr std::size_t kBulkChunkBytes = 256 * 1024;
// The limit is inclusive: 1,000,000,000 is accepted and 1,000,000,001 refused, by both the bulk
// log and the full log request.
constexpr std::size_t kMaxBulkLogBytes = 1'000'000'000;
constexpr const char* kFailureTemplates =
    "The failure is \"swift\", \"dart\", \"pods\", \"signing\", \"linker\" or \"silent\".";

// A small zip archive standing in for the app: "Payload/Runner.app/Info.plist", stored.
std::string ipaBytes(const std::string& key)
{
    const std::string name = "Payload/Runner.app/Info.plist";
    const std::string content =
        "<plist><dict><key>CFBundleIdentifier</key><string>com.quorix.demo</string>"
        "<key>QuorixBuild</key><string>" +
        key + "</string></dict></plist>";
    // Zip fields are little-endian, so the low byte goes first whatever the host's byte order.
    // Zero bytes also have to be appended this way, since a string literal would end at the first
    // one.
    auto u16 = [](std::string& out, unsigned value) {
        out += char(value & 0xFF);
        out += char((value >> 8) & 0xFF);
    };
    // Writes the low half, then the high half: 0x12345678 becomes the bytes 78 56 34 12.
    auto u32 = [&](std::string& out, unsigned value) {
        u16(out, value & 0xFFFF);
        u16(out, value >> 16);
    };
    // The CRC-32 that zip readers check the content against, computed bit by bit without a table.
    // In the inner loop, 0 - (crc & 1) is all ones when the lowest bit is set and zero otherwise,
    // so the polynomial is applied just for set bits. The register starts as all ones and is
    // inverted at the end.
    unsigned crc = 0xFFFFFFFF;
    for (unsigned char byte : content) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    std::string local = "PK\x03\x04";
    u16(local, 20), u16(local, 0), u16(local, 0), u16(local, 0), u16(local, 0x21);
    // The size is written twice, as compressed and as uncompressed size; the two are equal because
    // the entry is stored. The central directory below has to repeat the same checksum and sizes.
    u32(local, crc), u32(local, content.size()), u32(local, content.size());
    u16(local, name.size()), u16(local, 0);
    local += name + content;
    std::string central = "PK\x01\x02";
    u16(central, 20), u16(central, 20), u16(central, 0), u16(central, 0), u16(central, 0),
        u16(central, 0x21);
    u32(central, crc), u32(central, content.size()), u32(central, content.size());
    u16(central, name.size()), u16(central, 0), u16(central, 0), u16(central, 0), u16(central, 0);
    // The second value is the offset of the entry's local header, which is 0 because the archive
    // begins with it.
    u32(central, 0), u32(central, 0);
    central += name;
    std::string end = "PK\x05\x06";
    u16(end, 0), u16(end, 0), u16(end, 1), u16(end, 1);
    // The central directory's size, then its offset. It directly follows the local part, so the
    // offset is that part's length; putting anything between the two would break the archive.
    u32(end, central.size()), u32(end, local.size()), u16(end, 0);
    return local + central + end;
}

} // namespace

BuildDetailRoutes::BuildDetailRoutes(BuildStore& store, BuildSimulator& simulator,
                                     BuildEvents& events, BuildMachine& machine,
                                     const RequestAuthenticator& authenticator,
                                     const ProductionBehaviour& behaviour,
                                     const DownloadDelivery& delivery)
    : store_(store)
    , simulator_(simulator)
    , events_(events)
    , machine_(machine)
    , authenticator_(authenticator)
    , behaviour_(behaviour)
    , delivery_(delivery)
{
}

// Each `([^/]+)` captures one path segment, which the handlers read as `matches[1]`. A pattern has
// to match the whole path, so the plain build route does not take requests for stop/ or logs/. The
// lambdas hold `this`, so this object has to outlive the server's use of them.
void BuildDetailRoutes::install(httplib::Server& server)
{
    server.Get(R"(/api/v1/builds/([^/]+)/)",
               [this](const auto& request, auto& response) { detail(request, response); });
    server.Post(R"(/api/v1/builds/([^/]+)/stop/)",
                [this](const auto& request, auto& response) { stop(request, response); });
    server.Get(R"(/api/v1/builds/([^/]+)/ipa/)",
               [this](const auto& request, auto& response) { ipa(request, response); });
    server.Get(R"(/api/v1/builds/([^/]+)/logs/)",
               [this](const auto& request, auto& response) { logs(request, response); });
    server.Get(R"(/events/builds/([^/]+)/logs)",
               [this](const auto& request, auto& response) { eventStream(request, response); });
    server.Get(R"(/files/ipa/([^/]+)/Runner.ipa)",
               [this](const auto& request, auto& response) { ipaFile(request, response); });
    server.Post("/local-service/builds/",
                [this](const auto& request, auto& response) { startKnob(request, response); });
    server.Post(R"(/local-service/builds/([^/]+)/outcome/)",
                [this](const auto& request, auto& response) { outcomeKnob(request, response); });
    server.Post("/local-service/drop-event-streams/", [this](const auto&, auto& response) {
        events_.dropAll();
        replyJson(response, 200, Json::object());
    });
    server.Post("/local-service/bulk-log/",
                [this](const auto& request, auto& response) { bulkLogKnob(request, response); });
    server.Post(R"(/local-service/builds/([^/]+)/full-log/)",
                [this](const auto& request, auto& response) { fullLogKnob(request, response); });
}

void BuildDetailRoutes::detail(const httplib::Request& request, httplib::Response& response) const
{
    if (const auto build = visibleBuild(store_, authenticator_, request, response))
        replyJson(response, 200, build->toJson());
}

// Stopping an ended build changes nothing and answers it as it is. With an
// asynchronous stop, a running build is answered as it is and stopped later.
void BuildDetailRoutes::stop(const httplib::Request& request, httplib::Response& response)
{
    const auto build = visibleBuild(store_, authenticator_, request, response);
    if (!build)
        return;
    if (!isRunningStatus(build->statusCode)) {
        replyJson(response, 200, build->toJson());
        return;
    }
    if (behaviour_.asyncStopMilliseconds > 0) {
        // The key is copied into the task because the build found here is gone once the handler
        // returns. The answer below still shows the build running.
        simulator_.schedule(std::chrono::milliseconds(behaviour_.asyncStopMilliseconds),
                            [this, key = build->key] { stopNow(key); });
        replyJson(response, 200, build->toJson());
        return;
    }
    stopNow(build->key);
    replyJson(response, 200, store_.find(build->key)->toJson());
}

void BuildDetailRoutes::stopNow(const std::string& key)
{
    // The status is tested again inside the update: the build may have ended since stop() looked,
    // above all when the stop was scheduled for later. Without the test, a build that succeeded in
    // the meantime would turn into a stopped one with a new finish time.
    store_.update(key, [](ServiceBuild& changed) {
        if (!isRunningStatus(changed.statusCode))
            return;
        changed.statusCode = "stopped";
        changed.finishTime = utcNow();
        // A build without a remote desktop status does not gain one by being stopped.
        if (changed.remoteDesktopStatus)
            changed.remoteDesktopStatus = "stopped";
    });
}

void BuildDetailRoutes::ipa(const httplib::Request& request, httplib::Response& response) const
{
    const auto build = visibleBuild(store_, authenticator_, request, response);
    if (!build)
        return;
    // The same condition guards ipaFile(), so the address is given out just for builds whose file
    // would be served at that moment.
    if (build->statusCode != "succeeded" || build->buildType != "Ad Hoc") {
        replyDetail(response, 400, "This build has no IPA.");
        return;
    }
    // Behind a front end that speaks TLS, the address is the one the client reached.
    const std::string scheme =
        request.get_header_value("X-Forwarded-Proto") == "https" ? "https" : "http";
    // The path has to stay in step with the /files/ipa/ route in install(). The host is the one
    // the client named in its request.
    const std::string address = scheme + "://" + request.get_header_value("Host") + "/files/ipa/" +
                                build->key + "/Runner.ipa";
    replyJson(response, 200, Json{{"url", address}});
}

void BuildDetailRoutes::logs(const httplib::Request& request, httplib::Response& response)
{
    const auto build = visibleBuild(store_, authenticator_, request, response);
    if (!build)
        return;
    std::optional<FullLogStandIn> standIn;
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = fullLogStandIns_.find(build->key); found != fullLogStandIns_.end())
            standIn = found->second;
    }
    std::optional<FullLogBody> body;
    if (!standIn) {
        body = FullLogBody::of(machine_.fullLog(build->key));
    } else if (standIn->file.empty()) {
        body = FullLogBody::generated(standIn->bytes);
    } else {
        std::ifstream file(standIn->file, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        if (!file) {
            replyDetail(response, 500, "The log file " + standIn->file + " cannot be read.");
            return;
        }
        body = FullLogBody::of(std::move(text).str());
    }
    // The callback owns a copy of the body, so it does not depend on this method's locals.
    delivery_.deliver(response, DownloadDelivery::Preparation::none, "log.json",
                      [body = *body](httplib::Response& answer, bool) { body.reply(answer); });
}

// Follows the build from its current point until it ends, or, when a bulk log
// is armed for the key, sends that log as fast as the socket takes it.
void BuildDetailRoutes::eventStream(const httplib::Request& request, httplib::Response& response)
{
    if (!authenticator_.authenticate(request, response))
        return;
    const std::string key = request.matches[1];
    std::shared_ptr<const std::string> bulkLog;
    {
        const std::lock_guard lock(mutex_);
        // Taking the log out of the map under the lock gives it to one subscriber only; the next
        // stream for the key follows the build's real events. The shared pointer keeps the text
        // alive while it is being sent.
        if (const auto found = bulkLogs_.find(key); found != bulkLogs_.end()) {
            bulkLog = found->second;
            bulkLogs_.erase(found);
        }
    }
    response.set_header("Cache-Control", "no-cache");
    if (bulkLog) {
        auto sent = std::make_shared<std::size_t>(0);
        response.set_chunked_content_provider(
            "text/event-stream", [bulkLog, sent](std::size_t, httplib::DataSink& sink) {
                // Each call sends one chunk from where the last stopped. 600,000 bytes of events
                // go out as 262,144, 262,144 and 75,712 bytes, and the fourth call finds nothing
                // left and ends the stream.
                const std::size_t size = std::min(kBulkChunkBytes, bulkLog->size() - *sent);
                if (size == 0) {
                    sink.done();
                    return true;
                }
                const bool written = sink.write(bulkLog->data() + *sent, size);
                *sent += size;
                return written;
            });
        return;
    }
    // Reading the point now rather than in the provider fixes the start: with 12 events already
    // published, the first one sent is the thirteenth, even if it arrives before the provider
    // first runs. The position is shared because it has to survive from one provider call to the
    // next.
    auto point = std::make_shared<std::size_t>(events_.currentPoint(key));
    // Remembered at the start, so that a later dropAll() cuts this stream but not those opened
    // after it.
    const std::uint64_t generation = events_.dropGeneration();
    // A production service's proxies cut long connections.
    const auto cutAt =
        behaviour_.dropStreamsEveryMilliseconds > 0
            ? std::optional(std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(behaviour_.dropStreamsEveryMilliseconds))
            : std::nullopt;
    response.set_chunked_content_provider("text/event-stream", [this, key, point, generation,
                                                                cutAt](std::size_t,
                                                                       httplib::DataSink& sink) {
        // The wait is shortened as the cut comes near: with 120 ms left it is 120 ms instead of
        // 500, and with the time already past it is zero.
        const auto wait = cutAt ? std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 *cutAt - std::chrono::steady_clock::now()),
                                             std::chrono::milliseconds(0), kEventWait)
                                : kEventWait;
        const BuildEvents::Batch batch = events_.waitFrom(key, *point, generation, wait);
        // Returning false breaks the connection off without the end of the chunked body, so the
        // client sees a cut and not a finished log. Events of this batch are left unsent.
        if (batch.dropped || (cutAt && std::chrono::steady_clock::now() >= *cutAt))
            return false;
        *point = batch.next;
        // Text is written before the end is handled, because the last batch can hold both the
        // final events and the end mark.
        if (!batch.text.empty() && !sink.write(batch.text.data(), batch.text.size()))
            return false;
        if (batch.ended)
            sink.done();
        return sink.is_writable();
    });
}

void BuildDetailRoutes::ipaFile(const httplib::Request& request, httplib::Response& response) const
{
    const auto build = store_.find(request.matches[1]);
    if (!build || build->statusCode != "succeeded" || build->buildType != "Ad Hoc") {
        replyDetail(response, 404, "Not found.");
        return;
    }
    const std::string bytes = ipaBytes(build->key);
    delivery_.deliver(response, DownloadDelivery::Preparation::none, "Runner.ipa",
                      [bytes](httplib::Response& answer, bool) {
                          answer.set_header("Content-Disposition",
                                            "attachment; filename=\"Runner.ipa\"");
                          answer.set_content(bytes, "application/octet-stream");
                      });
}

// Starts a simulated build for the caller without an upload:
// {"build_type": "ad-hoc"|"configuration"|..., "name", "outcome", "failure"}.
void BuildDetailRoutes::startKnob(const httplib::Request& request, httplib::Response& response)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    const auto label = buildTypeLabel(body->value("build_type", "ad-hoc"));
    if (!label) {
        replyDetail(response, 400, "Unknown build type.");
        return;
    }
    ServiceBuild build;
    build.name = body->value("name", "Simulated build");
    build.application = "Quorix Demo";
    build.appKey = "demo-app";
    build.buildType = *label;
    build.creator = caller->account.username;
    build.flutterVersion = body->value("flutter_version", "3.24.5");
    build.appVersion = body->value("app_version", "1.0.0");
    build.buildNumber = body->value("build_number", 1LL);
    build.mode = body->value("mode", "release");
    build.target = "lib/main.dart";
    build.source = "app.zip";
    // The failure is checked before the build is added, so a refused request leaves no build
    // behind.
    const std::string failure = body->value("failure", "");
    if (!failure.empty() && !isFailureTemplate(failure)) {
        replyDetail(response, 400, kFailureTemplates);
        return;
    }
    // The store's answer carries the key that the calls below need. Outcome and failure have to be
    // set before start(), or the simulation could begin without them. Without an "outcome" in the
    // body, none is set on the machine.
    const ServiceBuild added = store_.add(build);
    if (body->contains("outcome"))
        machine_.setOutcome(added.key, body->value("outcome", "succeeded"));
    if (!failure.empty())
        machine_.setFailureTemplate(added.key, failure);
    simulator_.start(added.key);
    replyJson(response, 201, added.toJson());
}

void BuildDetailRoutes::outcomeKnob(const httplib::Request& request, httplib::Response& response)
{
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    const std::string outcome = body->value("outcome", "");
    if (outcome != "succeeded" && outcome != "failed") {
        replyDetail(response, 400, "The outcome is \"succeeded\" or \"failed\".");
        return;
    }
    // Both values are checked before either is applied, so a refused request changes nothing.
    const std::string failure = body->value("failure", "");
    if (!failure.empty() && !isFailureTemplate(failure)) {
        replyDetail(response, 400, kFailureTemplates);
        return;
    }
    machine_.setOutcome(request.matches[1], outcome);
    if (!failure.empty())
        machine_.setFailureTemplate(request.matches[1], failure);
    replyJson(response, 200, Json::object());
}

void BuildDetailRoutes::bulkLogKnob(const httplib::Request& request, httplib::Response& response)
{
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    const auto key = body->find("key");
    const auto bytes = body->find("bytes");
    // Negative and fractional numbers are not unsigned in the JSON library and are refused here,
    // before the conversion to a size.
    if (key == body->end() || !key->is_string() || bytes == body->end() ||
        !bytes->is_number_unsigned()) {
        replyDetail(response, 400, "Give a \"key\" and a number of \"bytes\".");
        return;
    }
    // The log is generated before the answer, so that the stream is as fast
    // as the socket, whatever this service's own build flags.
    const std::size_t size = bytes->get<std::size_t>();
    if (size > kMaxBulkLogBytes) {
        replyDetail(response, 400, "At most " + std::to_string(kMaxBulkLogBytes) + " bytes.");
        return;
    }
    std::shared_ptr<const std::string> events;
    {
        const std::lock_guard lock(mutex_);
        // The pointer is tested too, because the pair starts with size 0 and no log; a first
        // request for 0 bytes would otherwise count as a match.
        if (lastBulkLog_.second && lastBulkLog_.first == size)
            events = lastBulkLog_.second;
    }
    // Generation runs without the lock, so streams and other requests go on meanwhile. Two
    // requests at once may both generate a log; the later one to finish is the one remembered.
    if (!events) {
        BulkLog log(size);
        events =
            std::make_shared<const std::string>(log.next(std::numeric_limits<std::size_t>::max()));
    }
    const std::lock_guard lock(mutex_);
    lastBulkLog_ = {size, events};
    // Arming a key again replaces a log not yet fetched. Keys armed with the same size share one
    // text, which is constant and so can be read by several streams.
    bulkLogs_[key->get<std::string>()] = events;
    replyJson(response, 200, Json::object());
}

// {"bytes": N}: the build's full log becomes a generated log of exactly N bytes
// of text (at most 1,000,000,000); {"file": PATH}: the text of that file, read
// at every answer. Its own log and events stay as they are.
void BuildDetailRoutes::fullLogKnob(const httplib::Request& request, httplib::Response& response)
{
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    const auto bytes = body->find("bytes");
    const auto file = body->find("file");
    FullLogStandIn standIn;
    // Exactly one of the two fields may be present: both together, or neither, end in the 400
    // below.
    if (file != body->end() && bytes == body->end() && file->is_string()) {
        standIn.file = file->get<std::string>();
        if (!std::ifstream(standIn.file, std::ios::binary)) {
            replyDetail(response, 400, "The file " + standIn.file + " cannot be read.");
            return;
        }
    } else if (bytes != body->end() && file == body->end() && bytes->is_number_unsigned() &&
               bytes->get<std::size_t>() <= kMaxBulkLogBytes) {
        standIn.bytes = bytes->get<std::size_t>();
    } else {
        replyDetail(response, 400,
                    "Give a number of \"bytes\", at most " + std::to_string(kMaxBulkLogBytes) +
                        ", or a \"file\".");
        return;
    }
    const std::lock_guard lock(mutex_);
    fullLogStandIns_[std::string(request.matches[1])] = standIn;
    replyJson(response, 200, Json::object());
}
