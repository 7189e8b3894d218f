/*
 * Answers two read-only requests with JSON. Both handlers authenticate first and, without a
 * caller, return with the response as the authenticator left it.
 */
#include "build_routes.h"

#include "json_reply.h"

BuildRoutes::BuildRoutes(BuildStore& store, const RequestAuthenticator& authenticator)
    : store_(store)
    , authenticator_(authenticator)
{
}

void BuildRoutes::install(httplib::Server& server)
{
    // The handlers hold `this`, so the routes must outlive the server's use of them.
    server.Get("/api/v1/builds/",
               [this](const auto& request, auto& response) { list(request, response); });
    server.Get("/api/v1/flutter-versions/",
               [this](const auto& request, auto& response) { flutterVersions(request, response); });
}

void BuildRoutes::list(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    // Starts as an array so that a caller without builds gets [] and not null.
    Json builds = Json::array();
    for (const ServiceBuild& build : store_.listFor(caller->account.username))
        builds.push_back(build.toJson());
    replyJson(response, 200, builds);
}

void BuildRoutes::flutterVersions(const httplib::Request& request,
                                  httplib::Response& response) const
{
    if (!authenticator_.authenticate(request, response))
        return;
    replyJson(response, 200,
              Json{{"stable", stableFlutterVersions()}, {"beta", betaFlutterVersions()}});
}

// The list is sent in the order written here, so a new version belongs at the front. The static
// keeps the returned reference valid between calls.
const std::vector<std::string>& stableFlutterVersions()
{
    static const std::vector<std::string> versions = {"3.24.5", "3.24.4", "3.22.3",
                                                      "3.19.6", "3.16.9", "3.13.9"};
    return versions;
}

const std::vector<std::string>& betaFlutterVersions()
{
    static const std::vector<std::string> versions = {"3.27.0-0.2.pre", "3.26.0-0.1.pre"};
    return versions;
}
