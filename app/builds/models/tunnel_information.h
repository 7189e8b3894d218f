#pragma once

#include <QString>
#include <optional>

// The local end of a configuration build's tunnel: the service on this machine
// (host, port) that the build machine reaches through its forwarded remote port.
struct TunnelInformation {
    int port = 0;
    QString host;
    // The port wanted on the build machine; none leaves the choice to the tunnel.
    std::optional<int> remotePort;

    bool operator==(const TunnelInformation&) const = default;
};
