#pragma once

#include "api_key_store.h"
#include "service_state.h"
#include "token_signer.h"

#include <httplib.h>
#include <optional>
#include <string>

struct Authenticated {
    AccountProfile account;
    TokenClaims claims; // empty for a request made with an API key
};

// Checks the "Authorization" header of a request: "JWT <token>" everywhere, and
// "Api-Key <key>" on the builds endpoints, which the command-line client uses.
class RequestAuthenticator {
public:
    RequestAuthenticator(const ServiceState& state, const TokenSigner& signer,
                         const ApiKeyStore& apiKeys);

    // The account behind the request's credentials; answers 401 itself when there is none.
    std::optional<Authenticated> authenticate(const httplib::Request& request,
                                              httplib::Response& response) const;

private:
    std::optional<Authenticated> withToken(const std::string& token,
                                           httplib::Response& response) const;
    std::optional<Authenticated> withApiKey(const std::string& key,
                                            httplib::Response& response) const;

    const ServiceState& state_;
    const TokenSigner& signer_;
    const ApiKeyStore& apiKeys_;
};

// The text by which the service refuses a token that failed the check.
std::string refusalMessage(TokenCheck check);
