#pragma once

#include "apple_state.h"
#include "service_state.h"

// The demo data of `--seed demo`: what each seeded user owns. One function per
// user keeps a new user's data apart from the others'.
void seedDemo(ServiceState& state, AppleState& apple, const AccountProfile& demo);
