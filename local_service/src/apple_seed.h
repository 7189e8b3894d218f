#pragma once

#include "apple_state.h"
#include "demo_users.h"
#include "service_state.h"

// The developer accounts and applications of `--seed demo`, by user: one
// function per seeded user keeps each user's data apart.
void seedDemoApple(AppleState& apple, const AccountProfile& demo, const DemoUsers& others);
