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
    std::shared_ptr<SshMachine> start(SshMachineOptions options);
    std::shared_ptr<SshMachine> find(int port) const;
    void stop(int port);

    // A fresh password for the user "quorix": 20 letters and digits.
    static std::string randomPassword();

private:
    mutable std::mutex mutex_;
    std::map<int, std::shared_ptr<SshMachine>> machines_;
};
