/*
 * Registers two fixed accounts in order and ignores the registration results.
 */
#include "demo_seed.h"

void seedDemo(ServiceState& state)
{
    state.registerAccount({"alice@quorix.local", "alice", "alice-password"});
    state.registerAccount({"bob@quorix.local", "bob", "bob-password"});
}
