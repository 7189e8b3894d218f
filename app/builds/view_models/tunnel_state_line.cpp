/*
 * Words a tunnel state as one localized line in two steps: the phase decides first, and a failed
 * phase alone leaves the first switch to be told by its kind of failure.
 */
#include "builds/view_models/tunnel_state_line.h"

#include "l10n/l10n.h"

QString tunnelStateLine(const TunnelState& state, const L10n& l10n)
{
    switch (state.phase) {
    case TunnelState::Phase::connecting:
        return l10n.buildDetailTunnelConnecting();
    case TunnelState::Phase::forwarding:
        // A local error does not change the phase, so it is tested here, before the plain
        // forwarding text could hide it.
        if (!state.localError.isEmpty())
            return l10n.buildDetailTunnelLocalUnreachable(state.remotePort, state.localHost,
                                                          state.localPort, state.localError);
        return l10n.buildDetailTunnelForwarding(state.remotePort, state.localHost, state.localPort);
    case TunnelState::Phase::closed:
        return l10n.buildDetailTunnelClosed();
    case TunnelState::Phase::failed:
        break;
    }
    switch (state.failure) {
    case TunnelState::Failure::hostKeyChanged:
        return l10n.buildDetailTunnelHostKeyChanged();
    case TunnelState::Failure::authenticationRefused:
        return l10n.buildDetailTunnelAuthenticationRefused();
    case TunnelState::Failure::forwardRefused:
        return l10n.buildDetailTunnelForwardRefused(state.remotePort);
    case TunnelState::Failure::connectionLost:
        return l10n.buildDetailTunnelConnectionLost(state.detail);
    // A failed phase without a recorded kind shares the unreachable text below, so it still yields
    // a line.
    case TunnelState::Failure::none:
    case TunnelState::Failure::unreachable:
        break;
    }
    return l10n.buildDetailTunnelUnreachable(state.detail);
}
