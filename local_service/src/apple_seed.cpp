#include "apple_seed.h"

namespace {

// A well-formed stand-in key; seeded accounts never reach Apple.
constexpr const char* kSeedPrivateKey =
    "-----BEGIN PRIVATE KEY-----\n"
    "TUlHSEFnRUFNQk1HQnlxR1NNNDlBZ0VHQ0NxR1NNNDlBd0VIQkcwd2F3SUJBUVFn\n"
    "-----END PRIVATE KEY-----\n";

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

void seedApplication(AppleState& apple, const AccountProfile& owner, const DeveloperAccountRecord& account,
                     std::string name, std::string bundleId)
{
    apple.addApplication(owner.id, NewApplication{std::move(name), std::move(bundleId), account.key, true});
}

void seedDemoUser(AppleState& apple, const AccountProfile& demo)
{
    const DeveloperAccountRecord main =
        seedAccount(apple, demo, "Main", "A1B2C3D4E5", "KEY1234567", "6f1c0e2a-3b4d-4c5e-8f90-a1b2c3d4e5f6");
    const DeveloperAccountRecord agency =
        seedAccount(apple, demo, "Agency", "Z9Y8X7W6V5", "KEY7654321", "0a9b8c7d-6e5f-4a3b-9c2d-1e0f9a8b7c6d");
    seedApplication(apple, demo, main, "Quorix Demo", "com.quorix.demo");
    seedApplication(apple, demo, main, "Weather", "com.quorix.weather");
    seedApplication(apple, demo, agency, "Client App", "com.agency.client");
}

}  // namespace

void seedDemoApple(AppleState& apple, const AccountProfile& demo)
{
    seedDemoUser(apple, demo);
}
