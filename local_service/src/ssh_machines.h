#pragma once

#include "ssh_machine.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// Every running simulated build machine, by its SSH port. Build machines of
// configuration builds and the stand-alone ones of the test knob live here.
class SshMachines {
public:
    explicit SshMachines(SshMachineKind defaultKind)
        : defaultKind_(defaultKind)
    {
    }

    // What a build machine speaks unless it has to misbehave.
    SshMachineKind defaultKind() const { return defaultKind_; }
    // Throws std::runtime_error when the machine cannot serve.
    std::shared_ptr<SshMachine> start(SshMachineKind kind, SshMachineOptions options);
    std::shared_ptr<SshMachine> find(int port) const;
    void stop(int port);

    // A fresh password for the user "quorix": 20 letters and digits.
    static std::string randomPassword();

private:
    const SshMachineKind defaultKind_;
    mutable std::mutex mutex_;
    std::map<int, std::shared_ptr<SshMachine>> machines_;
};
