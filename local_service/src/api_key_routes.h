#pragma once

#include "api_key_store.h"
#include "request_authenticator.h"

#include <httplib.h>

// GET /api/v1/apikeys/ (the prefixes of the caller's keys), POST
// /api/v1/apikeys/new (a fresh key, answered in full this once) and
// DELETE /api/v1/apikeys/{prefix}.
class ApiKeyRoutes {
public:
    ApiKeyRoutes(ApiKeyStore& keys, const RequestAuthenticator& authenticator);

    void install(httplib::Server& server);

private:
    void list(const httplib::Request& request, httplib::Response& response) const;
    void create(const httplib::Request& request, httplib::Response& response);
    void remove(const httplib::Request& request, httplib::Response& response);

    ApiKeyStore& keys_;
    const RequestAuthenticator& authenticator_;
};
