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
    // Build key -> the size of the generated full log it answers instead of its own.
    std::map<std::string, std::size_t> generatedFullLogs_;
    // Build key -> the file whose text is its full log, read at every request.
    std::map<std::string, std::string> fileFullLogs_;
    // Build key -> the events of the generated log for its next subscriber.
    std::map<std::string, std::shared_ptr<const std::string>> bulkLogs_;
    // The last generated log and its size, reused when the same size is asked again.
    std::pair<std::size_t, std::shared_ptr<const std::string>> lastBulkLog_;
};
