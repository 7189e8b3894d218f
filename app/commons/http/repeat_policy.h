#pragma once

#include "commons/http/http_response.h"
#include "commons/http/response_decoder.h"

#include <QByteArrayView>
#include <QDateTime>
#include <chrono>
#include <optional>
#include <variant>

// Whether a call is sent again after its outcome, and after how long. Only a
// call that changes nothing on the service (a GET) is repeated; an upload, a
// POST or a DELETE never is, whatever the answer:
// - a busy service is waited for as its Retry-After asks, at most
//   HttpLimits::maxBusyRepeats times: a 429 (Too Many Requests) always,
//   HttpLimits::defaultBusyWait without a Retry-After; a 503 (Service
//   Unavailable) only with one, as without it the service says it is down,
//   not when to come back. A wait longer than HttpLimits::maxBusyWait is not
//   waited for;
// - a connection that closed after the request was sent and before any answer
//   (a kept-alive connection the other side was closing) is tried once more,
//   at once, on another connection.
// One object follows the attempts of one call.
class RepeatPolicy {
public:
    using Outcome = std::variant<HttpResponse, ResponseDecoder::Failure>;

    explicit RepeatPolicy(bool repeatable);

    // The wait before the next attempt, or none when the outcome stands.
    std::optional<std::chrono::seconds>
    next(const Outcome& outcome, const QDateTime& now = QDateTime::currentDateTimeUtc());

    // A Retry-After value as a wait from `now`: delta seconds, or an HTTP
    // date (a date already past is no wait). None when it is neither.
    static std::optional<std::chrono::seconds> retryAfter(QByteArrayView value,
                                                          const QDateTime& now);

private:
    bool repeatable_;
    int busyRepeats_ = 0;
    bool reconnected_ = false;
};
