#pragma once

#include "apple_state.h"
#include "build_store.h"
#include "demo_users.h"
#include "service_state.h"
#include "team_store.h"

// `--seed scale`: lists as long as a busy customer's, for measuring the
// client's tables. The demo user gets 500 developer accounts of 10
// applications each, 10,000 finished builds of those applications, and 1,000
// teams they manage, each with a teammate (alice or bob) and one application
// linked. The lists are answered whole, as every list is.
void seedScale(BuildStore& builds, AppleState& apple, TeamStore& teams, const AccountProfile& demo,
               const DemoUsers& teammates);
