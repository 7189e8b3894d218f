/*
 * Holds a countdown of requests to be answered with 429 or 503 before routing sees them. Arming
 * replaces the whole setting, and each matching request takes one from the count until it is zero.
 * Both happen on request threads, so the setting and its path are read and written under one
 * mutex, while the replies are built outside it.
 */
#include "busy_answers.h"

#include "field_errors.h"
#include "json_body.h"
#include "json_reply.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

constexpr const char* kControlPath = "/local-service/busy-next/";
constexpr const char* kKnobPrefix = "/local-service/";

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") this many seconds from now.
std::string httpDateIn(int seconds)
{
    const std::time_t when =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + seconds;
    std::tm utc{};
    // The _r form fills a local struct, whereas gmtime shares one buffer between threads.
    gmtime_r(&when, &utc);
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The finished date has 29 characters and a terminator, so it fits.
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday],
                  utc.tm_mday, months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min,
                  utc.tm_sec);
    return text;
}

} // namespace

// The path stays empty, so arming at start-up matches requests to any path that is not exempt.
BusyAnswers::BusyAnswers(const BusyOptions& first)
    : armed_(first)
{
}

void BusyAnswers::install(httplib::Server& server)
{
    server.Post(kControlPath, [this](const httplib::Request& request, httplib::Response& response) {
        arm(request, response);
    });
}

httplib::Server::HandlerResponse BusyAnswers::beforeRouting(const httplib::Request& request,
                                                            httplib::Response& response)
{
    // Tested before the count, so control requests neither use it up nor lose the way to disarm.
    if (request.path.rfind(kKnobPrefix, 0) == 0)
        return httplib::Server::HandlerResponse::Unhandled;
    BusyOptions busy;
    {
        const std::lock_guard lock(mutex_);
        // The path must match exactly, including a final slash. Other requests leave the count as
        // it is.
        if (armed_.count == 0 || (path_ && *path_ != request.path))
            return httplib::Server::HandlerResponse::Unhandled;
        // Copying and counting down under one lock keeps two threads from both taking the last
        // busy answer.
        busy = armed_;
        --armed_.count;
    }
    if (busy.status == 429)
        replyDetail(response, 429, "Request was throttled.");
    else
        replyDetail(response, 503, "Service temporarily unavailable, try again later.");
    // Tests for presence, not for zero: a wait of 0 still sends the header.
    if (busy.retryAfterSeconds)
        response.set_header("Retry-After", busy.retryAfterAsDate
                                               ? httpDateIn(*busy.retryAfterSeconds)
                                               : std::to_string(*busy.retryAfterSeconds));
    return httplib::Server::HandlerResponse::Handled;
}

void BusyAnswers::arm(const httplib::Request& request, httplib::Response& response)
{
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    BusyOptions busy;
    FieldErrors errors;
    // A count is required, and 0 disarms. The type and range are checked before the conversion to
    // int.
    const auto count = body->find("count");
    if (count == body->end() || !count->is_number_integer() || *count < 0 || *count > 1'000'000)
        errors.add("count", "Give a number of requests from 0 to 1000000.");
    else
        busy.count = count->get<int>();
    if (const auto status = body->find("status"); status != body->end()) {
        if (!status->is_number_integer() || (*status != 429 && *status != 503))
            errors.add("status", "Give 429 or 503.");
        else
            busy.status = status->get<int>();
    }
    if (const auto wait = body->find("retry_after"); wait != body->end()) {
        // Null removes the header, while leaving the field out keeps the default wait.
        if (wait->is_null())
            busy.retryAfterSeconds.reset();
        else if (!wait->is_number_integer() || *wait < 0 || *wait > 3600)
            errors.add("retry_after", "Give seconds from 0 to 3600, or null.");
        else
            busy.retryAfterSeconds = wait->get<int>();
    }
    if (const auto asDate = body->find("as_date"); asDate != body->end()) {
        if (!asDate->is_boolean())
            errors.add("as_date", "Must be a valid boolean.");
        else
            busy.retryAfterAsDate = asDate->get<bool>();
    }
    const std::optional<std::string> path = optionalText(*body, "path", errors);
    if (!errors.empty()) {
        errors.reply(response);
        return;
    }
    // Reached only with a valid body, so a rejected request leaves the earlier arming in force.
    const std::lock_guard lock(mutex_);
    armed_ = busy;
    path_ = path;
    response.status = 204;
}
