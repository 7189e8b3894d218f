#pragma once

#include "ssh_machines.h"

#include <httplib.h>

// Test knobs over the simulated build machines:
//   POST /local-service/ssh-machines/ {"machine": "libssh"|"openssh", "wrong_password": bool,
//                                      "changing_host_key": bool, "connection_with_forward_answer":
//                                      bool}
//     starts a stand-alone machine (by default of the service's --ssh-machine kind) and
//     answers 201 {"host","port","password"}; with "wrong_password" the answered password
//     is not the one the machine accepts.
//   GET /local-service/ssh-machines/{port}/
//     answers what the machine counted: {"connections","password_attempts","authenticated",
//      "keepalives","forwards"}.
class SshMachineRoutes {
public:
    explicit SshMachineRoutes(SshMachines& machines)
        : machines_(machines)
    {
    }

    void install(httplib::Server& server);

private:
    void start(const httplib::Request& request, httplib::Response& response);
    void counters(const httplib::Request& request, httplib::Response& response);

    SshMachines& machines_;
};
