#pragma once

#include <QString>
#include <chrono>

// Everything the SSH tunnel of a configuration build needs: the build machine to
// log in to, the remote port it should listen on, and the local host and port
// each forwarded connection is joined to.
struct SshTunnelSettings {
    QString localHost;
    int localPort = 0;
    QString sshHost;
    int sshPort = 22;
    QString password;
    int remotePort = 0;
    // The host key fingerprint recorded at the build's first connection; empty
    // before it.
    QString pinnedHostKey;
    std::chrono::milliseconds keepAliveInterval{10000};
};
