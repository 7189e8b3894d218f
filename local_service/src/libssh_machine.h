#pragma once

#include "ssh_machine.h"
#include "ssh_machine_session.h"
#include "tcp_socket.h"

#include <libssh/server.h>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The build machine's SSH server on libssh's server API, serving each
// connection on a thread. It can show a new host key at every connection.
class LibsshMachine : public SshMachine {
public:
    explicit LibsshMachine(
        SshMachineOptions options); // throws std::runtime_error when it cannot listen
    ~LibsshMachine() override;
    LibsshMachine(const LibsshMachine&) = delete;
    LibsshMachine& operator=(const LibsshMachine&) = delete;

    const std::string& address() const override { return options_.address; }
    int port() const override { return port_; }
    SshMachineTally tally() const override;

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
