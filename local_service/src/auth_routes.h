#pragma once

#include "request_authenticator.h"
#include "service_state.h"
#include "token_signer.h"

#include <httplib.h>

// POST /api-token-auth/ (e-mail and password for a token) and
// POST /api-token-refresh/ (a valid token for a fresh one).
class AuthRoutes {
public:
    AuthRoutes(const ServiceState& state, const TokenSigner& signer,
               const RequestAuthenticator& authenticator);

    void install(httplib::Server& server);

private:
    void obtainToken(const httplib::Request& request, httplib::Response& response) const;
    void refreshToken(const httplib::Request& request, httplib::Response& response) const;

    const ServiceState& state_;
    const TokenSigner& signer_;
    const RequestAuthenticator& authenticator_;
};
