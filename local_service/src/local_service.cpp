#include "local_service.h"

#include "answer_compression.h"
#include "apple_seed.h"
#include "build_seed.h"
#include "demo_users.h"
#include "json_reply.h"
#include "keep_alive.h"
#include "scale_seed.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::size_t kMaximumBodyBytes = 1024 * 1024;
// Workers of the server. Every open event stream, and every answer that waits
// (latency, storing an upload, preparing a download) or is paced holds one, so
// the library's default of a handful would queue a client's calls behind them.
constexpr std::size_t kWorkers = 64;
// A simulated build spends one fifth of its time in each of "created" and
// "waiting_instance", the rest "in_progress".
constexpr int kBuildFifthsPerStage = 1;
constexpr int kBuildFifthsInProgress = 3;

std::string detailFor(int status)
{
    switch (status) {
    case 404:
        return "Not found.";
    case 405:
        return "Method not allowed.";
    case 413:
        return "Request body too large.";
    case 500:
        return "Internal server error.";
    default:
        return status < 500 ? "Bad request." : "Service error.";
    }
}

std::optional<std::string> readableFile(const std::optional<std::string>& path)
{
    if (path && (!std::filesystem::is_regular_file(*path) || !std::ifstream(*path).is_open()))
        throw std::runtime_error("cannot read the appcast file " + *path);
    return path;
}

// Uploaded archives of this run of the service.
std::filesystem::path uploadsFolder()
{
    return std::filesystem::temp_directory_path() /
           ("quorix-local-service-uploads-" + std::to_string(::getpid()));
}

// The build machines' copies of the projects of this run of the service.
std::filesystem::path machinesFolder()
{
    return std::filesystem::temp_directory_path() /
           ("quorix-local-service-machines-" + std::to_string(::getpid()));
}

std::unique_ptr<RequestLog> openRequestLog(const std::optional<std::string>& path)
{
    return path ? std::make_unique<RequestLog>(*path) : nullptr;
}

} // namespace

LocalService::LocalService(const ServiceOptions& options)
    : behaviour_(options.production)
    , conditions_(std::chrono::milliseconds(behaviour_.latencyMilliseconds),
                  behaviour_.downloadBytesPerSecond)
    , requestLog_(openRequestLog(options.requestLogPath))
    , storage_(conditions_, requestLog_.get(), behaviour_.keepAliveSeconds)
    , delivery_(behaviour_, storage_)
    , appleState_(options.bundleIdsUnknownAtApple)
    , signer_(options.secret.value_or(TokenSigner::randomSecret()), options.tokenLifetimeSeconds,
              options.refreshWindowSeconds)
    , authenticator_(state_, signer_, apiKeys_)
    , failures_(options.failNextStatus)
    , busy_(options.busy)
    , authRoutes_(state_, signer_, authenticator_)
    , accountRoutes_(state_, authenticator_)
    , onboardingRoutes_(state_, authenticator_)
    , appcastRoutes_(readableFile(options.appcastPath))
    , sshMachines_(options.sshMachine == "openssh" ? SshMachineKind::openssh
                                                   : SshMachineKind::libssh)
    , sshMachineRoutes_(sshMachines_)
    , remoteSessions_(builds_, sshMachines_, machinesFolder(), *macChangeNamed(options.macChange))
    , remoteSessionRoutes_(builds_, remoteSessions_, authenticator_, delivery_)
    , buildSimulator_(
          builds_, std::chrono::milliseconds(options.buildMilliseconds * kBuildFifthsPerStage / 5))
    , buildMachine_(
          builds_, buildSimulator_, buildEvents_,
          std::chrono::milliseconds(options.buildMilliseconds * kBuildFifthsInProgress / 5),
          options.buildOutcome, options.failureTemplate)
    , buildRoutes_(builds_, authenticator_)
    , buildDetailRoutes_(builds_, buildSimulator_, buildEvents_, buildMachine_, authenticator_,
                         behaviour_, delivery_)
    , buildStart_(builds_, buildSimulator_, appleState_, authenticator_, uploadsFolder(),
                  behaviour_)
    , appleRoutes_(appleState_, authenticator_)
    , apiKeyRoutes_(apiKeys_, authenticator_)
    , teamRoutes_(state_, appleState_, teams_, authenticator_)
{
    const RegistrationOutcome demo =
        state_.registerAccount({options.demoEmail, "demo", options.demoPassword});
    buildMachine_.onRemoteSession(
        [this](const ServiceBuild& build) { return remoteSessions_.open(build); });
    if (options.seed == "demo") {
        seedDemoBuilds(builds_, "demo");
        seedDemoApple(appleState_, *demo.account, seedDemoUsers(state_));
    } else if (options.seed == "scale") {
        seedScale(builds_, appleState_, teams_, *demo.account, seedDemoUsers(state_));
    }
    if (behaviour_.redirectDownloads && !storage_.start(options.storagePort))
        throw std::runtime_error("cannot listen on a second port for the storage origin");
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    // Recorded as the answer is about to go out, so a client that has its
    // answer finds the line already written.
    server_.set_post_routing_handler([this](const auto& request, auto& response) {
        if (requestLog_)
            requestLog_->record(request, response);
        AnswerCompression::compress(request, response);
        conditions_.pace(response);
    });
    // Bodies are read whole into memory, except the streamed build upload.
    server_.set_payload_max_length(BuildStart::maximumUploadBytes + kMaximumBodyBytes);
    server_.set_pre_routing_handler([this](const httplib::Request& request,
                                           httplib::Response& response) {
        AnswerCompression::takeAcceptEncoding(request);
        conditions_.beforeAnswer();
        if (request.path != "/api/v1/builds/" &&
            request.get_header_value<std::uint64_t>("Content-Length") > kMaximumBodyBytes) {
            replyDetail(response, 413, detailFor(413));
            return httplib::Server::HandlerResponse::Handled;
        }
        if (failures_.beforeRouting(request, response) == httplib::Server::HandlerResponse::Handled)
            return httplib::Server::HandlerResponse::Handled;
        return busy_.beforeRouting(request, response);
    });
    keepConnectionsAlive(server_, behaviour_.keepAliveSeconds);
    failures_.install(server_);
    busy_.install(server_);
    authRoutes_.install(server_);
    accountRoutes_.install(server_);
    onboardingRoutes_.install(server_);
    appcastRoutes_.install(server_);
    sshMachineRoutes_.install(server_);
    buildRoutes_.install(server_);
    buildDetailRoutes_.install(server_);
    remoteSessionRoutes_.install(server_);
    buildStart_.install(server_);
    appleRoutes_.install(server_);
    apiKeyRoutes_.install(server_);
    teamRoutes_.install(server_);
    installErrorAnswers();
}

LocalService::~LocalService()
{
    buildSimulator_.shutdown();
}

void LocalService::installErrorAnswers()
{
    // Every error answer carries a JSON "detail"; answers that have a body already keep it.
    server_.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            replyDetail(response, response.status, detailFor(response.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    // The exception text stays out of the answer.
    server_.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            replyDetail(response, 500, detailFor(500));
        });
}

int LocalService::bindLoopback(int port)
{
    if (port == 0)
        return server_.bind_to_any_port(kLoopback);
    return server_.bind_to_port(kLoopback, port) ? port : -1;
}

bool LocalService::run()
{
    const bool served = server_.listen_after_bind();
    runEnded_ = true;
    return served;
}

void LocalService::stop()
{
    // The server ignores a stop before it runs; wait until it does, or has ended.
    while (!server_.is_running() && !runEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    buildEvents_.shutdown();
    server_.stop();
}
