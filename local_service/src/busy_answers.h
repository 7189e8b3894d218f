#pragma once

#include "service_options.h"

#include <httplib.h>
#include <mutex>
#include <optional>
#include <string>

// Answers the next requests as a busy service does: 429 Too Many Requests or
// 503 Service Unavailable, with a Retry-After in seconds or as an HTTP date
// (or none) and a "detail". Armed by --busy-next (with --busy-status,
// --busy-retry-after and --busy-retry-as-date) or at run time by
//   POST /local-service/busy-next/
//   {"count": 2, "status": 503, "retry_after": 1, "as_date": false, "path": "/api/v1/builds/"}
// ("status" 429 by default, "retry_after" 1 by default and null for none,
// "path" optional: only requests to that path), which answers 204 and replaces
// what was armed. Requests to /local-service/ are never answered busy.
class BusyAnswers {
public:
    explicit BusyAnswers(const BusyOptions& first);

    // Installs the arming endpoint.
    void install(httplib::Server& server);
    // Answers the request busy while armed; run before routing.
    httplib::Server::HandlerResponse beforeRouting(const httplib::Request& request,
                                                   httplib::Response& response);

private:
    void arm(const httplib::Request& request, httplib::Response& response);

    std::mutex mutex_;
    BusyOptions armed_;
    std::optional<std::string> path_;
};
