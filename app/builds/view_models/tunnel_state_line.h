#pragma once

#include "builds/models/tunnel_state.h"

#include <QString>

class L10n;

// The one line that tells the user where the SSH tunnel stands.
QString tunnelStateLine(const TunnelState& state, const L10n& l10n);
