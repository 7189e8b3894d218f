#include "apple_routes.h"

#include "apple_forms.h"
#include "apple_json.h"
#include "json_body.h"

namespace {

void replyNotFound(httplib::Response& response)
{
    replyDetail(response, 404, "Not found.");
}

} // namespace

AppleRoutes::AppleRoutes(AppleState& state, const RequestAuthenticator& authenticator)
    : state_(state)
    , authenticator_(authenticator)
{
}

void AppleRoutes::install(httplib::Server& server)
{
    server.Get("/api/v1/developer-accounts/",
               [this](const auto& request, auto& response) { listAccounts(request, response); });
    server.Post("/api/v1/developer-accounts/",
                [this](const auto& request, auto& response) { addAccount(request, response); });
    server.Delete(
        R"(/api/v1/developer-accounts/([^/]+)/)",
        [this](const auto& request, auto& response) { deleteAccount(request, response); });
    server.Get("/api/v1/applications/", [this](const auto& request, auto& response) {
        listApplications(request, response);
    });
    server.Post("/api/v1/applications/",
                [this](const auto& request, auto& response) { addApplication(request, response); });
    server.Delete(R"(/api/v1/applications/([^/]+)/)", [this](const auto& request, auto& response) {
        deleteApplication(request, response);
    });
    server.Get(R"(/api/v1/applications/([^/]+)/buildnumber)",
               [this](const auto& request, auto& response) { buildNumber(request, response); });
}

void AppleRoutes::listAccounts(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    const auto applications = state_.applicationsOf(caller->account.id);
    Json list = Json::array();
    for (const DeveloperAccountRecord& account : state_.accountsOf(caller->account.id)) {
        Json json = accountJson(account);
        json["applications"] = Json::array();
        for (const auto& [application, owner] : applications) {
            if (owner.key == account.key)
                json["applications"].push_back(applicationJson(application));
        }
        list.push_back(std::move(json));
    }
    replyJson(response, 200, list);
}

void AppleRoutes::addAccount(const httplib::Request& request, httplib::Response& response)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    if (!request.is_multipart_form_data()) {
        replyDetail(response, 415, "Unsupported media type: send multipart/form-data.");
        return;
    }
    FieldErrors errors;
    std::optional<DeveloperAccountRecord> account = readDeveloperAccountForm(request, errors);
    if (!account) {
        errors.reply(response);
        return;
    }
    account->ownerId = caller->account.id;
    account->manager = caller->account.username;
    const DeveloperAccountRecord added = state_.addAccount(std::move(*account));
    Json json = accountJson(added);
    json["applications"] = Json::array();
    replyJson(response, 201, json);
}

void AppleRoutes::deleteAccount(const httplib::Request& request, httplib::Response& response)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    if (!state_.deleteAccount(caller->account.id, request.matches[1]))
        return replyNotFound(response);
    response.status = 204;
}

void AppleRoutes::listApplications(const httplib::Request& request,
                                   httplib::Response& response) const
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    Json list = Json::array();
    for (const auto& [application, account] : state_.applicationsOf(caller->account.id))
        list.push_back(applicationWithAccountJson(application, account));
    replyJson(response, 200, list);
}

void AppleRoutes::addApplication(const httplib::Request& request, httplib::Response& response)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    FieldErrors errors;
    const auto application = readApplicationForm(*body, errors);
    if (!application) {
        errors.reply(response);
        return;
    }
    const ApplicationOutcome outcome = state_.addApplication(caller->account.id, *application);
    switch (outcome.refusal) {
    case ApplicationRefusal::none:
        break;
    case ApplicationRefusal::unknownAccount:
        errors.add("account", "Select one of your developer accounts.");
        break;
    case ApplicationRefusal::duplicateBundleId:
        errors.add("bundle_id", "An application with this bundle ID already exists.");
        break;
    case ApplicationRefusal::unknownAtApple:
        errors.add(
            "non_field_errors",
            "No app identifier with this bundle ID exists at Apple for this developer account.");
        break;
    }
    if (!errors.empty()) {
        errors.reply(response);
        return;
    }
    replyJson(response, 201, applicationJson(*outcome.application));
}

void AppleRoutes::deleteApplication(const httplib::Request& request, httplib::Response& response)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    if (!state_.deleteApplication(caller->account.id, request.matches[1]))
        return replyNotFound(response);
    response.status = 204;
}

void AppleRoutes::buildNumber(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    const auto application = state_.findApplication(caller->account.id, request.matches[1]);
    if (!application)
        return replyNotFound(response);
    replyJson(response, 200,
              application->highestPublicationBuild ? Json(*application->highestPublicationBuild)
                                                   : Json(nullptr));
}
