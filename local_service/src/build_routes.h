#pragma once

#include "build_store.h"
#include "request_authenticator.h"

#include <httplib.h>

// GET /api/v1/builds/ (the caller's builds and those shared with them, newest
// first) and GET /api/v1/flutter-versions/.
class BuildRoutes {
public:
    BuildRoutes(BuildStore& store, const RequestAuthenticator& authenticator);

    void install(httplib::Server& server);

private:
    void list(const httplib::Request& request, httplib::Response& response) const;
    void flutterVersions(const httplib::Request& request, httplib::Response& response) const;

    BuildStore& store_;
    const RequestAuthenticator& authenticator_;
};

// The Flutter versions the build machines offer, newest first.
const std::vector<std::string>& stableFlutterVersions();
const std::vector<std::string>& betaFlutterVersions();
