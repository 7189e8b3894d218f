#include "api_key_routes.h"

#include "json_reply.h"

ApiKeyRoutes::ApiKeyRoutes(ApiKeyStore& keys, const RequestAuthenticator& authenticator)
    : keys_(keys)
    , authenticator_(authenticator)
{
}

void ApiKeyRoutes::install(httplib::Server& server)
{
    server.Get("/api/v1/apikeys/",
               [this](const auto& request, auto& response) { list(request, response); });
    server.Post("/api/v1/apikeys/new",
                [this](const auto& request, auto& response) { create(request, response); });
    server.Delete(R"(/api/v1/apikeys/([^/]+))",
                  [this](const auto& request, auto& response) { remove(request, response); });
}

void ApiKeyRoutes::list(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    replyJson(response, 200, Json(keys_.prefixes(caller->account.id)));
}

void ApiKeyRoutes::create(const httplib::Request& request, httplib::Response& response)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    replyJson(response, 201, Json{{"key", keys_.create(caller->account.id)}});
}

void ApiKeyRoutes::remove(const httplib::Request& request, httplib::Response& response)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    if (!keys_.remove(caller->account.id, request.matches[1].str())) {
        replyDetail(response, 404, "Not found.");
        return;
    }
    response.status = 204;
}
