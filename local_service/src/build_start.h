#pragma once

#include "apple_state.h"
#include "build_simulator.h"
#include "build_store.h"
#include "request_authenticator.h"
#include "service_options.h"

#include <filesystem>
#include <httplib.h>

// POST /api/v1/builds/, the multipart start of a build: the archive part
// "source" is streamed to disk (never held whole in memory), the "fields" JSON
// must agree with the plain fields, the archive is read back with the service's
// own zip reader and every CRC checked. A started build is handed to the
// simulator. The archive is kept under the uploads folder as
// "<key>.zip" (ServiceBuild::archivePath). With the production behaviour, the
// body is read at the upload rate and the answer waits the store time after
// its last byte.
class BuildStart {
public:
    static constexpr std::uint64_t maximumUploadBytes = 550ULL * 1000 * 1000;

    BuildStart(BuildStore& store, BuildSimulator& simulator, AppleState& apple,
               const RequestAuthenticator& authenticator, std::filesystem::path uploads,
               const ProductionBehaviour& behaviour);
    // Deletes the uploads folder with what it holds.
    ~BuildStart();
    BuildStart(const BuildStart&) = delete;
    BuildStart& operator=(const BuildStart&) = delete;

    void install(httplib::Server& server);

private:
    void start(const httplib::Request& request, httplib::Response& response,
               const httplib::ContentReader& content);

    BuildStore& store_;
    BuildSimulator& simulator_;
    AppleState& apple_;
    const RequestAuthenticator& authenticator_;
    std::filesystem::path uploads_;
    const ProductionBehaviour& behaviour_;
};
