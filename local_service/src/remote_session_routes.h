#pragma once

#include "build_store.h"
#include "download_delivery.h"
#include "remote_sessions.h"
#include "request_authenticator.h"

#include <httplib.h>

// The remote session of a configuration build: GET /api/v1/builds/{key}/connect
// (the machine's connection details), GET patch/ (what changed on the machine,
// as a binary git patch), GET result/ (the machine's copy of the project as a
// zip file), both delivered as a production service does (see
// DownloadDelivery), and the knob POST /local-service/builds/{key}/remote/.
class RemoteSessionRoutes {
public:
    RemoteSessionRoutes(BuildStore& store, RemoteSessions& sessions,
                        const RequestAuthenticator& authenticator, const DownloadDelivery& delivery)
        : store_(store)
        , sessions_(sessions)
        , authenticator_(authenticator)
        , delivery_(delivery)
    {
    }

    void install(httplib::Server& server);

private:
    void connect(const httplib::Request& request, httplib::Response& response);
    void patch(const httplib::Request& request, httplib::Response& response);
    void result(const httplib::Request& request, httplib::Response& response);
    void knobs(const httplib::Request& request, httplib::Response& response);

    BuildStore& store_;
    RemoteSessions& sessions_;
    const RequestAuthenticator& authenticator_;
    const DownloadDelivery& delivery_;
};
