/*
 * Registers two accounts and returns their profiles, which requires both registrations to yield
 * one.
 */
#include "demo_users.h"

DemoUsers seedDemoUsers(ServiceState& state)
{
    return {*state.registerAccount({"alice@quorix.local", "alice", "alice-password"}).account,
            *state.registerAccount({"bob@quorix.local", "bob", "bob-password"}).account};
}
