#pragma once

#include "service_state.h"

// The users `--seed demo` adds beside the demo account, so that sharing within a
// team can be tried.
struct DemoUsers {
    AccountProfile alice;
    AccountProfile bob;
};

DemoUsers seedDemoUsers(ServiceState& state);
