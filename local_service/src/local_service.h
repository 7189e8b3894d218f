#pragma once

#include "account_routes.h"
#include "api_key_routes.h"
#include "api_key_store.h"
#include "appcast_routes.h"
#include "apple_routes.h"
#include "apple_state.h"
#include "auth_routes.h"
#include "build_detail_routes.h"
#include "build_events.h"
#include "build_machine.h"
#include "build_routes.h"
#include "build_simulator.h"
#include "build_start.h"
#include "build_store.h"
#include "busy_answers.h"
#include "download_delivery.h"
#include "failure_injector.h"
#include "network_conditions.h"
#include "onboarding_routes.h"
#include "remote_session_routes.h"
#include "remote_sessions.h"
#include "request_authenticator.h"
#include "request_log.h"
#include "service_options.h"
#include "service_state.h"
#include "ssh_machine_routes.h"
#include "ssh_machines.h"
#include "storage_origin.h"
#include "team_routes.h"
#include "team_store.h"
#include "token_signer.h"

#include <atomic>
#include <httplib.h>
#include <memory>

// The whole service: state, token signing and every endpoint on one HTTP
// server that listens on the loopback interface only, and, when downloads are
// redirected, the storage origin they are redirected to on a second port.
class LocalService {
public:
    explicit LocalService(
        const ServiceOptions& options); // throws when a file option cannot be used
    // The build simulation stops before the machine it drives goes away.
    ~LocalService();

    // Binds 127.0.0.1:port (0 picks a free port); the bound port, or -1.
    int bindLoopback(int port);
    // Serves until stop(); false when serving failed.
    bool run();
    // Safe from any thread, before, during or after run().
    void stop();

private:
    void installErrorAnswers();

    httplib::Server server_;
    const ProductionBehaviour behaviour_;
    NetworkConditions conditions_;
    std::unique_ptr<RequestLog> requestLog_;
    StorageOrigin storage_;
    DownloadDelivery delivery_;
    ServiceState state_;
    ApiKeyStore apiKeys_;
    AppleState appleState_;
    TeamStore teams_;
    TokenSigner signer_;
    RequestAuthenticator authenticator_;
    FailureInjector failures_;
    BusyAnswers busy_;
    AuthRoutes authRoutes_;
    AccountRoutes accountRoutes_;
    OnboardingRoutes onboardingRoutes_;
    AppcastRoutes appcastRoutes_;
    SshMachines sshMachines_;
    SshMachineRoutes sshMachineRoutes_;
    BuildStore builds_;
    RemoteSessions remoteSessions_;
    RemoteSessionRoutes remoteSessionRoutes_;
    BuildSimulator buildSimulator_;
    BuildEvents buildEvents_;
    BuildMachine buildMachine_;
    BuildRoutes buildRoutes_;
    BuildDetailRoutes buildDetailRoutes_;
    BuildStart buildStart_;
    AppleRoutes appleRoutes_;
    ApiKeyRoutes apiKeyRoutes_;
    TeamRoutes teamRoutes_;
    std::atomic<bool> runEnded_ = false;
};
