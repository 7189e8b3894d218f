#pragma once

#include "builds/models/ssh_tunnel_settings.h"
#include "builds/models/tunnel_state.h"
#include "builds/services/tunnel_connection.h"

#include <atomic>
#include <functional>
#include <libssh/libssh.h>
#include <list>
#include <memory>

// The tunnel's own thread: it logs in to the build machine as "quorix" with the
// password, asks it to listen on the remote port ("tcpip-forward" with an empty
// bind address), and joins every forwarded connection to the local host and
// port, all from one poll() loop that also sends a keep-alive at each interval.
// The host key is compared with the pinned fingerprint before any password is
// sent. States are reported through the callbacks, on this thread.
class SshTunnelWorker {
public:
    struct Callbacks {
        std::function<void(const TunnelState&)> stateChanged;
        // The fingerprint of a build machine that accepted the password, when
        // none was pinned yet.
        std::function<void(const QString&)> hostKeyAccepted;
    };

    SshTunnelWorker(SshTunnelSettings settings, Callbacks callbacks);
    ~SshTunnelWorker();
    SshTunnelWorker(const SshTunnelWorker&) = delete;
    SshTunnelWorker& operator=(const SshTunnelWorker&) = delete;

    // Runs until stop() or a failure.
    void run();
    // Safe from any thread.
    void stop();

private:
    bool connectSocket();
    bool logIn();
    bool forward();
    void serve();
    void sendKeepAlive();
    void fail(TunnelState::Failure failure, const QString& detail);
    void report();
    QString sshError() const;

    static int onMessage(ssh_session session, ssh_message message, void* userdata);

    SshTunnelSettings settings_;
    Callbacks callbacks_;
    TunnelState state_;
    ssh_session session_ = nullptr;
    std::atomic<int> socket_ = -1;
    int wakeFds_[2] = {-1, -1};
    std::atomic<bool> stopping_ = false;
    std::vector<TunnelConnection::Address> targets_;
    std::list<std::unique_ptr<TunnelConnection>> connections_;
    std::vector<ssh_channel> accepted_;
};
