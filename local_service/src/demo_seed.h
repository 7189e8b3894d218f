#pragma once

#include "service_state.h"

// The sample data of --seed demo: two more users beside the demo account, so
// that sharing within a team can be tried.
void seedDemo(ServiceState& state);
