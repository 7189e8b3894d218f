/*
 * Picks the port to listen on: remote 8080 stays 8080, remote 22 yields the local port.
 */
#include "builds/models/forwarded_remote_port.h"

int forwardedRemotePort(const TunnelInformation& tunnel)
{
    if (!tunnel.remotePort || *tunnel.remotePort == 22 || *tunnel.remotePort == 5900)
        return tunnel.port;
    return *tunnel.remotePort;
}
