#pragma once

#include "build_store.h"

#include <string>

// Builds of every status for the demo user, finished builds of two teammates
// shared with them, and one teammate build still running (which the client
// leaves out of its list).
void seedDemoBuilds(BuildStore& store, const std::string& demoUsername);
