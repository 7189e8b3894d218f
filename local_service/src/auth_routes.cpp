/*
 * Trades an e-mail and password, or a still valid token, for a newly signed token. Each handler
 * runs a chain of checks and returns at the first that fails. The handlers keep nothing between
 * requests: a token itself carries its user and the time it was first issued.
 */
#include "auth_routes.h"

#include "json_body.h"

AuthRoutes::AuthRoutes(const ServiceState& state, const TokenSigner& signer,
                       const RequestAuthenticator& authenticator)
    : state_(state)
    , signer_(signer)
    , authenticator_(authenticator)
{
}

void AuthRoutes::install(httplib::Server& server)
{
    server.Post("/api-token-auth/",
                [this](const auto& request, auto& response) { obtainToken(request, response); });
    server.Post("/api-token-refresh/",
                [this](const auto& request, auto& response) { refreshToken(request, response); });
}

void AuthRoutes::obtainToken(const httplib::Request& request, httplib::Response& response) const
{
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    // Both fields are read before the check, so one answer can report both, and past the check
    // both values can be dereferenced.
    FieldErrors errors;
    const auto email = requiredText(*body, "email", errors, Blanks::Trimmed);
    const auto password = requiredText(*body, "password", errors, Blanks::Kept);
    if (!errors.empty()) {
        errors.reply(response);
        return;
    }
    const auto account = state_.signIn(*email, *password);
    if (!account) {
        errors.add("non_field_errors", "Unable to log in with provided credentials.");
        errors.reply(response);
        return;
    }
    replyJson(response, 200,
              Json{{"token", signer_.issue({account->id, account->email, account->username})}});
}

void AuthRoutes::refreshToken(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    FieldErrors errors;
    const auto token = requiredText(*body, "token", errors, Blanks::Kept);
    if (!errors.empty()) {
        errors.reply(response);
        return;
    }
    const VerifiedToken renewed = signer_.verify(*token);
    if (renewed.check != TokenCheck::Valid) {
        errors.add("non_field_errors", refusalMessage(renewed.check));
        errors.reply(response);
        return;
    }
    // The request's own authentication and the token in the body are checked separately, so they
    // can name different users: caller 7 sending a token of user 9 is refused here.
    if (renewed.claims.subject.userId != caller->account.id) {
        errors.add("non_field_errors", "The token belongs to another account.");
        errors.reply(response);
        return;
    }
    if (!signer_.renewable(renewed.claims)) {
        errors.add("non_field_errors", "Refresh has expired.");
        errors.reply(response);
        return;
    }
    const AccountProfile& account = caller->account;
    // The original issue time passes from the old token to the new one, so a refresh does not
    // restart it; the identity comes from the authenticated account.
    replyJson(response, 200,
              Json{{"token", signer_.renew({account.id, account.email, account.username},
                                           renewed.claims.originalIssuedAt)}});
}
