#pragma once

#include <httplib.h>
#include <mutex>
#include <optional>
#include <string>

// Makes the next request (or the next request to one path) fail with a chosen
// status, so a client's error handling can be exercised. Armed by the
// --fail-next option or at run time by
//   POST /local-service/fail-next/ {"status": 503, "path": "/api-token-refresh/"}
// ("path" optional), which answers 204. Each arming fails one request.
class FailureInjector {
public:
    explicit FailureInjector(std::optional<int> firstRequestStatus);

    // Installs the arming endpoint.
    void install(httplib::Server& server);
    // Answers the request with the armed failure, if any; run before routing.
    httplib::Server::HandlerResponse beforeRouting(const httplib::Request& request,
                                                   httplib::Response& response);

private:
    struct Armed {
        int status;
        std::optional<std::string> path;
    };

    void arm(const httplib::Request& request, httplib::Response& response);

    std::mutex mutex_;
    std::optional<Armed> armed_;
};
