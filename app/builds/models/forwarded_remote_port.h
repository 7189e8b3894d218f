#pragma once

#include "builds/models/tunnel_information.h"

// The port the build machine is asked to listen on: the tunnel's remote port, or
// its local port when the remote one is none, 22 (the machine's own SSH) or 5900
// (its VNC).
int forwardedRemotePort(const TunnelInformation& tunnel);
