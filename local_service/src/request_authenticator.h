#pragma once

#include "service_state.h"
#include "token_signer.h"

#include <httplib.h>
#include <optional>
#include <string>

struct Authenticated {
    AccountProfile account;
    TokenClaims claims;
};

// Checks the "Authorization: JWT <token>" header of a request.
class RequestAuthenticator {
public:
    RequestAuthenticator(const ServiceState& state, const TokenSigner& signer);

    // The account behind the request's token; answers 401 itself when there is none.
    std::optional<Authenticated> authenticate(const httplib::Request& request, httplib::Response& response) const;

private:
    const ServiceState& state_;
    const TokenSigner& signer_;
};

// The text by which the service refuses a token that failed the check.
std::string refusalMessage(TokenCheck check);
