/*
 * Connects the account endpoints to the service state and the authenticator.
 */
#pragma once

#include "request_authenticator.h"
#include "service_state.h"

#include <httplib.h>

// GET /api/v1/my-account/ (the signed-in account) and
// POST /api/v1/register/ (sign-up, no authentication).
class AccountRoutes {
public:
    AccountRoutes(ServiceState& state, const RequestAuthenticator& authenticator);

    // The handlers capture this object, so it must stay alive while the server can call them.
    void install(httplib::Server& server);

private:
    void myAccount(const httplib::Request& request, httplib::Response& response) const;
    void registerAccount(const httplib::Request& request, httplib::Response& response);

    // Held by reference, like the authenticator; both must outlive this object.
    ServiceState& state_;
    const RequestAuthenticator& authenticator_;
};
