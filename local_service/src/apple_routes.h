#pragma once

#include "apple_state.h"
#include "request_authenticator.h"

#include <httplib.h>

// The developer accounts and applications of the signed-in user:
//   GET/POST /api/v1/developer-accounts/, DELETE /api/v1/developer-accounts/{key}/
//   GET/POST /api/v1/applications/, DELETE /api/v1/applications/{key}/
//   GET /api/v1/applications/{key}/buildnumber
class AppleRoutes {
public:
    AppleRoutes(AppleState& state, const RequestAuthenticator& authenticator);

    void install(httplib::Server& server);

private:
    void listAccounts(const httplib::Request& request, httplib::Response& response) const;
    void addAccount(const httplib::Request& request, httplib::Response& response);
    void deleteAccount(const httplib::Request& request, httplib::Response& response);
    void listApplications(const httplib::Request& request, httplib::Response& response) const;
    void addApplication(const httplib::Request& request, httplib::Response& response);
    void deleteApplication(const httplib::Request& request, httplib::Response& response);
    void buildNumber(const httplib::Request& request, httplib::Response& response) const;

    AppleState& state_;
    const RequestAuthenticator& authenticator_;
};
