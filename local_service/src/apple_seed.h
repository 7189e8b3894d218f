#pragma once

#include "apple_state.h"
#include "demo_users.h"
#include "service_state.h"

// A developer account of `owner` with a well-formed stand-in private key, as
// added; seeded accounts never reach Apple.
DeveloperAccountRecord seedAccount(AppleState& apple, const AccountProfile& owner, std::string name,
                                   std::string appleId, std::string apiKeyId, std::string issuerId);

// The developer accounts and applications of `--seed demo`, by user: one
// function per seeded user keeps each user's data apart.
void seedDemoApple(AppleState& apple, const AccountProfile& demo, const DemoUsers& others);
