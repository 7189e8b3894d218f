/*
 * Keeps at most one armed failure and gives it to the first matching request before routing.
 * Arming again replaces a failure not yet used, and the mutex covers both sides because they run
 * on request threads.
 */
#include "failure_injector.h"

#include "field_errors.h"
#include "json_body.h"

namespace {

constexpr const char* kControlPath = "/local-service/fail-next/";

} // namespace

FailureInjector::FailureInjector(std::optional<int> firstRequestStatus)
{
    // No path is set, so the first request to any path but the control path fails.
    if (firstRequestStatus)
        armed_ = Armed{*firstRequestStatus, std::nullopt};
}

void FailureInjector::install(httplib::Server& server)
{
    server.Post(kControlPath, [this](const httplib::Request& request, httplib::Response& response) {
        arm(request, response);
    });
}

httplib::Server::HandlerResponse FailureInjector::beforeRouting(const httplib::Request& request,
                                                                httplib::Response& response)
{
    if (request.path == kControlPath)
        return httplib::Server::HandlerResponse::Unhandled;
    int status = 0;
    {
        const std::lock_guard lock(mutex_);
        // A request to another path leaves the failure armed for the one it is meant for.
        if (!armed_ || (armed_->path && *armed_->path != request.path))
            return httplib::Server::HandlerResponse::Unhandled;
        // Taken and cleared under the same lock, so two simultaneous requests cannot both fail.
        status = armed_->status;
        armed_.reset();
    }
    replyDetail(response, status, "Failure injected by the local service.");
    return httplib::Server::HandlerResponse::Handled;
}

void FailureInjector::arm(const httplib::Request& request, httplib::Response& response)
{
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    const auto status = body->find("status");
    FieldErrors errors;
    const std::optional<std::string> path = optionalText(*body, "path", errors);
    // The presence and type tests come first, so the range is compared on an integer.
    if (status == body->end() || !status->is_number_integer() || *status < 400 || *status > 599)
        errors.add("status", "Give an error status from 400 to 599.");
    if (!errors.empty()) {
        errors.reply(response);
        return;
    }
    const std::lock_guard lock(mutex_);
    armed_ = Armed{status->get<int>(), path};
    response.status = 204;
}
