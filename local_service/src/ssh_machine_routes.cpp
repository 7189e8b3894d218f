#include "ssh_machine_routes.h"

#include "build_machine_address.h"
#include "json_body.h"
#include "json_reply.h"

void SshMachineRoutes::install(httplib::Server& server)
{
    server.Post("/local-service/ssh-machines/",
                [this](const httplib::Request& request, httplib::Response& response) { start(request, response); });
    server.Get(R"(/local-service/ssh-machines/(\d+)/)",
               [this](const httplib::Request& request, httplib::Response& response) { counters(request, response); });
}

void SshMachineRoutes::start(const httplib::Request& request, httplib::Response& response)
{
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    const bool wrongPassword = body->value("wrong_password", false);
    SshMachineOptions options{buildMachineAddress(), SshMachines::randomPassword(),
                              body->value("changing_host_key", false)};
    const std::string answered = wrongPassword ? SshMachines::randomPassword() : options.password;
    const auto machine = machines_.start(std::move(options));
    replyJson(response, 201, Json{{"host", machine->address()}, {"port", machine->port()}, {"password", answered}});
}

void SshMachineRoutes::counters(const httplib::Request& request, httplib::Response& response)
{
    const auto machine = machines_.find(std::stoi(request.matches[1]));
    if (!machine) {
        replyDetail(response, 404, "Not found.");
        return;
    }
    const SshMachineCounters& counted = machine->counters();
    replyJson(response, 200,
              Json{{"connections", counted.connections.load()},
                   {"password_attempts", counted.passwordAttempts.load()},
                   {"authenticated", counted.authenticated.load()},
                   {"keepalives", counted.keepalives.load()},
                   {"forwards", counted.forwards.load()}});
}
