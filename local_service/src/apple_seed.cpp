#include "apple_seed.h"

namespace {

// A well-formed stand-in key; seeded accounts never reach Apple.
constexpr const char* kSeedPrivateKey =
    "-----BEGIN PRIVATE KEY-----\n"
    "TUlHSEFnRUFNQk1HQnlxR1NNNDlBZ0VHQ0NxR1NNNDlBd0VIQkcwd2F3SUJBUVFn\n"
    "-----END PRIVATE KEY-----\n";

} // namespace

DeveloperAccountRecord seedAccount(AppleState& apple, const AccountProfile& owner, std::string name,
                                   std::string appleId, std::string apiKeyId, std::string issuerId)
{
    DeveloperAccountRecord account;
    account.name = std::move(name);
    account.appleId = std::move(appleId);
    account.apiKeyId = std::move(apiKeyId);
    account.apiIssuerId = std::move(issuerId);
    account.manager = owner.username;
    account.ownerId = owner.id;
    account.privateKey = kSeedPrivateKey;
    return apple.addAccount(std::move(account));
}

namespace {

void seedApplication(AppleState& apple, const AccountProfile& owner,
                     const DeveloperAccountRecord& account, std::string name, std::string bundleId)
{
    apple.addApplication(owner.id,
                         NewApplication{std::move(name), std::move(bundleId), account.key, true});
}

void seedDemoUser(AppleState& apple, const AccountProfile& demo)
{
    const DeveloperAccountRecord main = seedAccount(apple, demo, "Main", "A1B2C3D4E5", "KEY1234567",
                                                    "6f1c0e2a-3b4d-4c5e-8f90-a1b2c3d4e5f6");
    const DeveloperAccountRecord agency = seedAccount(
        apple, demo, "Agency", "Z9Y8X7W6V5", "KEY7654321", "0a9b8c7d-6e5f-4a3b-9c2d-1e0f9a8b7c6d");
    seedApplication(apple, demo, main, "Quorix Demo", "com.quorix.demo");
    seedApplication(apple, demo, main, "Weather", "com.quorix.weather");
    seedApplication(apple, demo, agency, "Client App", "com.agency.client");
}

void seedAlice(AppleState& apple, const AccountProfile& alice)
{
    const DeveloperAccountRecord studio =
        seedAccount(apple, alice, "Alice Studio", "AL1CE00001", "KEYA000001",
                    "1b2c3d4e-5f60-4a7b-8c9d-0e1f2a3b4c5d");
    seedApplication(apple, alice, studio, "Recipes", "com.alice.recipes");
    seedApplication(apple, alice, studio, "Garden", "com.alice.garden");
}

void seedBob(AppleState& apple, const AccountProfile& bob)
{
    const DeveloperAccountRecord labs = seedAccount(
        apple, bob, "Bob Labs", "B0B0000001", "KEYB000001", "2c3d4e5f-6a7b-4c8d-9e0f-1a2b3c4d5e6f");
    seedApplication(apple, bob, labs, "Tracker", "com.bob.tracker");
}

} // namespace

void seedDemoApple(AppleState& apple, const AccountProfile& demo, const DemoUsers& others)
{
    seedDemoUser(apple, demo);
    seedAlice(apple, others.alice);
    seedBob(apple, others.bob);
}
