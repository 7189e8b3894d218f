/*
 * Authenticates the caller first, then looks up the build and lets it through only for its creator
 * or someone it is shared with.
 */
#include "visible_build.h"

#include "json_reply.h"

std::optional<ServiceBuild> visibleBuild(const BuildStore& store,
                                         const RequestAuthenticator& authenticator,
                                         const httplib::Request& request,
                                         httplib::Response& response)
{
    const auto caller = authenticator.authenticate(request, response);
    if (!caller)
        return std::nullopt;
    const auto build = store.find(request.matches[1]);
    const std::string& username = caller->account.username;
    // A build that does not exist and one the caller may not see get the same 404, so the reply
    // does not tell them apart.
    if (!build || (build->creator != username && build->sharedWith.count(username) == 0)) {
        replyDetail(response, 404, "Not found.");
        return std::nullopt;
    }
    return build;
}
