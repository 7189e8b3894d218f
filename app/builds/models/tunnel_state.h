#pragma once

#include <QString>

// Where the SSH tunnel of a configuration build stands, for its one-line display.
struct TunnelState {
    enum class Phase { connecting, forwarding, failed, closed };
    enum class Failure {
        none,
        unreachable,           // no SSH connection to the build machine
        hostKeyChanged,        // the build machine shows another key than before
        authenticationRefused, // the password was refused
        forwardRefused,        // the build machine would not listen on the remote port
        connectionLost,        // the SSH connection broke while forwarding
    };

    Phase phase = Phase::connecting;
    Failure failure = Failure::none;
    QString detail; // the system's words for a failure
    int remotePort = 0;
    QString localHost;
    int localPort = 0;
    // While forwarding: why the last forwarded connection could not reach the
    // local host and port; empty when it could.
    QString localError;
};
