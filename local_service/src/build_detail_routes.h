#pragma once

#include "build_events.h"
#include "build_machine.h"
#include "build_simulator.h"
#include "build_store.h"
#include "download_delivery.h"
#include "request_authenticator.h"
#include "service_options.h"

#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>

// One build followed from the client: GET /api/v1/builds/{key}/, POST stop/,
// GET ipa/ (the address of an IPA file this service serves), GET logs/ (the
// full log as one JSON string), the event stream /events/builds/{key}/logs,
// the IPA file itself, and the knobs of the tests and the benchmark. With the
// production behaviour, stop/ may stop the build later, event streams may be
// cut after a while, and the full log and the IPA are delivered through
// DownloadDelivery.
class BuildDetailRoutes {
public:
    BuildDetailRoutes(BuildStore& store, BuildSimulator& simulator, BuildEvents& events,
                      BuildMachine& machine, const RequestAuthenticator& authenticator,
                      const ProductionBehaviour& behaviour, const DownloadDelivery& delivery);

    void install(httplib::Server& server);

private:
    void detail(const httplib::Request& request, httplib::Response& response) const;
    void stop(const httplib::Request& request, httplib::Response& response);
    void ipa(const httplib::Request& request, httplib::Response& response) const;
    void logs(const httplib::Request& request, httplib::Response& response);
    void eventStream(const httplib::Request& request, httplib::Response& response);
    void ipaFile(const httplib::Request& request, httplib::Response& response) const;
    void startKnob(const httplib::Request& request, httplib::Response& response);
    void outcomeKnob(const httplib::Request& request, httplib::Response& response);
    void bulkLogKnob(const httplib::Request& request, httplib::Response& response);
    void fullLogKnob(const httplib::Request& request, httplib::Response& response);
    void stopNow(const std::string& key);

    BuildStore& store_;
    BuildSimulator& simulator_;
    BuildEvents& events_;
    BuildMachine& machine_;
    const RequestAuthenticator& authenticator_;
    const ProductionBehaviour& behaviour_;
    const DownloadDelivery& delivery_;
    std::mutex mutex_;
    // What a build answers as its full log instead of its own: a generated log
    // of `bytes` bytes, or the text of `file`.
    struct FullLogStandIn {
        std::size_t bytes = 0;
        std::string file;
    };
    // Build key -> its full log's stand-in.
    std::map<std::string, FullLogStandIn> fullLogStandIns_;
    // Build key -> the events of the generated log for its next subscriber.
    std::map<std::string, std::shared_ptr<const std::string>> bulkLogs_;
    // The last generated log and its size, reused when the same size is asked again.
    std::pair<std::size_t, std::shared_ptr<const std::string>> lastBulkLog_;
};
