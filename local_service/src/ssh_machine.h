#pragma once

#include "ssh_machine_session.h"
#include "tcp_socket.h"

#include <libssh/server.h>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct SshMachineOptions {
    std::string address;   // where it listens, and where forwarded ports open
    std::string password;  // of the user "quorix"
    // A new host key for every connection, as a machine posing as another would show.
    bool changingHostKey = false;
};

// The SSH server of one simulated build machine, on libssh's server API: it
// listens on a free port of its address and serves each connection on a thread.
class SshMachine {
public:
    explicit SshMachine(SshMachineOptions options);  // throws std::runtime_error when it cannot listen
    ~SshMachine();                                    // closes every connection
    SshMachine(const SshMachine&) = delete;
    SshMachine& operator=(const SshMachine&) = delete;

    const std::string& address() const { return options_.address; }
    int port() const { return port_; }
    const SshMachineCounters& counters() const { return counters_; }

private:
    void acceptLoop();
    void serve(int fd);
    bool useNewHostKey();

    SshMachineOptions options_;
    SshMachineCounters counters_;
    ssh_bind bind_ = nullptr;
    int listenFd_ = -1;
    int port_ = 0;
    WakePipe wake_;
    std::mutex mutex_;
    std::list<std::unique_ptr<SshMachineSession>> sessions_;
    std::thread acceptThread_;
};
