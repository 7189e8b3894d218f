/*
 * Lets a test start a simulated build machine over HTTP and later read what it counted. A start
 * request passes all its checks before a machine is created, so a refused one leaves nothing
 * running. The port in the 201 answer is the key under which the counters are then asked for.
 */
#include "ssh_machine_routes.h"

#include "build_machine_address.h"
#include "json_body.h"
#include "json_reply.h"

void SshMachineRoutes::install(httplib::Server& server)
{
    server.Post("/local-service/ssh-machines/",
                [this](const httplib::Request& request, httplib::Response& response) {
                    start(request, response);
                });
    server.Get(R"(/local-service/ssh-machines/(\d+)/)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   counters(request, response);
               });
}

void SshMachineRoutes::start(const httplib::Request& request, httplib::Response& response)
{
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    const bool wrongPassword = body->value("wrong_password", false);
    const bool changingHostKey = body->value("changing_host_key", false);
    const bool connectionWithForwardAnswer = body->value("connection_with_forward_answer", false);
    // Without "machine" the service's default kind applies. A value that is not a string becomes
    // an empty name, which the next check refuses with 400.
    std::string kindName =
        machines_.defaultKind() == SshMachineKind::openssh ? "openssh" : "libssh";
    if (const auto given = body->find("machine"); given != body->end())
        kindName = given->is_string() ? given->get<std::string>() : std::string();
    if (kindName != "libssh" && kindName != "openssh") {
        replyJson(response, 400,
                  Json{{"machine", Json::array({"Either \"libssh\" or \"openssh\"."})}});
        return;
    }
    const SshMachineKind kind =
        kindName == "openssh" ? SshMachineKind::openssh : SshMachineKind::libssh;
    // A libssh machine can be had under either default, an openssh one only when that is the
    // service's own kind.
    if (kind == SshMachineKind::openssh && machines_.defaultKind() != SshMachineKind::openssh) {
        replyJson(response, 400,
                  Json{{"machine", Json::array({"OpenSSH machines need --ssh-machine openssh."})}});
        return;
    }
    // A stock sshd has no switch for these two behaviours, so the request is refused rather than
    // answered with a machine that ignores them.
    if (kind == SshMachineKind::openssh && (changingHostKey || connectionWithForwardAnswer)) {
        replyJson(
            response, 400,
            Json{{"machine", Json::array({"Only the libssh machine misbehaves on purpose."})}});
        return;
    }
    SshMachineOptions options{buildMachineAddress(), SshMachines::randomPassword(), changingHostKey,
                              connectionWithForwardAnswer};
    // Taken before options is moved into start(). With "wrong_password" the caller gets a second
    // random password while the machine keeps the first.
    const std::string answered = wrongPassword ? SshMachines::randomPassword() : options.password;
    std::shared_ptr<SshMachine> machine;
    try {
        machine = machines_.start(kind, std::move(options));
    } catch (const std::runtime_error& error) {
        // A machine that could not be started is answered as a 500 carrying the error's own text.
        replyDetail(response, 500, error.what());
        return;
    }
    replyJson(
        response, 201,
        Json{{"host", machine->address()}, {"port", machine->port()}, {"password", answered}});
}

void SshMachineRoutes::counters(const httplib::Request& request, httplib::Response& response)
{
    // The route matches digits only, so the text handed to std::stoi holds no sign or letters.
    const auto machine = machines_.find(std::stoi(request.matches[1]));
    if (!machine) {
        replyDetail(response, 404, "Not found.");
        return;
    }
    const SshMachineTally counted = machine->tally();
    replyJson(response, 200,
              Json{{"connections", counted.connections},
                   {"password_attempts", counted.passwordAttempts},
                   {"authenticated", counted.authenticated},
                   {"keepalives", counted.keepalives},
                   {"forwards", counted.forwards}});
}
