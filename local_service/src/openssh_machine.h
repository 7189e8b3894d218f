#pragma once

#include "ssh_machine.h"

#include <filesystem>
#include <string>
#include <sys/types.h>

// The build machine's SSH server as a Mac has it: a stock OpenSSH sshd with a
// host key, configuration and port of its own, accepting the system account
// "quorix" with the machine's password (set on the account when it starts;
// this takes root). What it counted is read from its log.
class OpensshMachine : public SshMachine {
public:
    // Throws std::runtime_error saying what failed when it cannot serve.
    explicit OpensshMachine(SshMachineOptions options);
    ~OpensshMachine() override; // stops sshd and every connection it serves
    OpensshMachine(const OpensshMachine&) = delete;
    OpensshMachine& operator=(const OpensshMachine&) = delete;

    const std::string& address() const override { return options_.address; }
    int port() const override { return port_; }
    SshMachineTally tally() const override;

private:
    void writeHostKey() const;
    void writeConfiguration() const;
    void startServer();
    void waitUntilListening();
    void stopServer();
    std::string log() const;

    SshMachineOptions options_;
    std::filesystem::path folder_;
    int port_ = 0;
    pid_t pid_ = -1;
};
