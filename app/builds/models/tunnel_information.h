#pragma once

#include <QString>

// The local end of a configuration build's tunnel: the service on this machine
// (host, port) that the build machine reaches through its forwarded remote port.
struct TunnelInformation {
    int port = 0;
    QString host;
    int remotePort = 0;
};
