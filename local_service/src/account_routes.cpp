/*
 * Answers the account routes by checking the request, asking ServiceState and writing JSON.
 * Reading the caller or the body also receives the response; when either yields nothing, the
 * handler returns without writing anything itself. Registration collects its problems in one
 * FieldErrors, so form errors and taken names share the same reply format.
 */
#include "account_routes.h"

#include "json_body.h"
#include "registration_form.h"

namespace {

// Both conflicts can be added to the same reply, each under its own field.
void addConflicts(const AccountConflicts& conflicts, FieldErrors& errors)
{
    if (conflicts.emailTaken)
        errors.add("email", "A user with that email already exists.");
    if (conflicts.usernameTaken)
        errors.add("username", "A user with that username already exists.");
}

} // namespace

AccountRoutes::AccountRoutes(ServiceState& state, const RequestAuthenticator& authenticator)
    : state_(state)
    , authenticator_(authenticator)
{
}

void AccountRoutes::install(httplib::Server& server)
{
    server.Get("/api/v1/my-account/",
               [this](const auto& request, auto& response) { myAccount(request, response); });
    server.Post("/api/v1/register/", [this](const auto& request, auto& response) {
        registerAccount(request, response);
    });
}

void AccountRoutes::myAccount(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    const AccountProfile& account = caller->account;
    replyJson(
        response, 200,
        Json{{"username", account.username}, {"email", account.email}, {"type", account.type}});
}

void AccountRoutes::registerAccount(const httplib::Request& request, httplib::Response& response)
{
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    FieldErrors errors;
    const RegistrationFields fields = readRegistration(*body, errors);
    // Even when the form is already invalid, conflicts are looked up, so that one reply names the
    // taken email or username along with the other errors.
    if (!errors.empty()) {
        addConflicts(state_.conflictsWith(fields.email.value_or(""), fields.username.value_or("")),
                     errors);
        errors.reply(response);
        return;
    }
    // The fields are dereferenced unchecked: this relies on readRegistration() adding an error
    // whenever it leaves one of the three unset.
    const RegistrationOutcome outcome =
        state_.registerAccount({*fields.email, *fields.username, *fields.password});
    // The valid path makes no separate conflict check beforehand; the registration's own outcome
    // carries the conflicts.
    if (!outcome.account) {
        addConflicts(outcome.conflicts, errors);
        errors.reply(response);
        return;
    }
    replyJson(response, 201,
              Json{{"email", outcome.account->email}, {"username", outcome.account->username}});
}
