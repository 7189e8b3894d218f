#pragma once

#include "forwarded_connection.h"
#include "tcp_socket.h"

#include <atomic>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// What a build machine counts across its connections, for tests.
struct SshMachineCounters {
    std::atomic<int> connections = 0;
    std::atomic<int> passwordAttempts = 0;
    std::atomic<int> authenticated = 0;
    std::atomic<int> keepalives = 0;
    std::atomic<int> forwards = 0;
};

// One SSH connection to a simulated build machine, served on its own thread:
// password authentication of the user "quorix", keep-alive answers, and remote
// port forwarding ("tcpip-forward" and "cancel-tcpip-forward") with every
// connection to a forwarded port carried back as a "forwarded-tcpip" channel.
class SshMachineSession {
public:
    // Takes ownership of `session`, already bound to its accepted socket.
    SshMachineSession(ssh_session session, std::string listenAddress, std::string password,
                      bool connectionWithForwardAnswer, SshMachineCounters& counters);
    ~SshMachineSession(); // ends the connection and waits for its thread
    SshMachineSession(const SshMachineSession&) = delete;
    SshMachineSession& operator=(const SshMachineSession&) = delete;

    bool ended() const { return ended_; }

private:
    struct Forward {
        std::string requestedAddress;
        int requestedPort = 0;
        int boundPort = 0;
        int listenFd = -1;
    };

    void run();
    bool authenticate();
    void serve();
    void acceptForwarded(const Forward& forward);
    void answerForwardWithConnection(ssh_message message, const Forward& forward);
    void handleGlobalRequest(ssh_message message);
    void closeForwards();

    static void onGlobalRequest(ssh_session session, ssh_message message, void* userdata);
    static int onMessage(ssh_session session, ssh_message message, void* userdata);

    ssh_session session_;
    std::string listenAddress_;
    std::string password_;
    const bool connectionWithForwardAnswer_;
    SshMachineCounters& counters_;
    ssh_callbacks_struct callbacks_{};
    std::vector<Forward> forwards_;
    std::list<std::unique_ptr<ForwardedConnection>> connections_;
    WakePipe wake_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> ended_ = false;
    std::thread thread_;
};
