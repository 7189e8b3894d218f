#pragma once

#include <string>

// What speaks SSH on a simulated build machine: the service's own server on
// libssh, which can misbehave on purpose, or a stock OpenSSH sshd, as on a Mac.
enum class SshMachineKind { libssh, openssh };

struct SshMachineOptions {
    std::string address;  // where it listens, and where forwarded ports open
    std::string password; // of the user "quorix"
    // A new host key for every connection, as a machine posing as another would
    // show (the libssh machine only).
    bool changingHostKey = false;
    // The answer to a "tcpip-forward" waits (up to 5 s) for a first connection
    // to the port, and goes out in one TCP segment with that connection's
    // channel open, as a busy server may send them (the libssh machine only).
    bool connectionWithForwardAnswer = false;
};

// What a build machine counted across its connections, for tests.
struct SshMachineTally {
    int connections = 0;
    int passwordAttempts = 0;
    int authenticated = 0;
    int keepalives = 0;
    int forwards = 0;
};

// The SSH server of one simulated build machine, listening on a free port of
// its address from construction to destruction; destruction ends every
// connection it serves.
class SshMachine {
public:
    virtual ~SshMachine() = default;

    virtual const std::string& address() const = 0;
    virtual int port() const = 0;
    virtual SshMachineTally tally() const = 0;
};
