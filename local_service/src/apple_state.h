#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

// An App Store Connect API key registered by a user. The private key stays in
// memory and is never answered or logged.
struct DeveloperAccountRecord {
    std::string key;
    std::string name;
    std::string appleId;
    std::string apiKeyId;
    std::string apiIssuerId;
    std::string manager; // username of the user who added it
    int ownerId = 0;
    std::string privateKey;
};

struct ApplicationRecord {
    std::string key;
    std::string name;
    std::string appleName;
    std::string bundleId;
    std::string accountKey;
    std::optional<int> highestPublicationBuild;
};

// What a new application needs, and why it may be refused.
struct NewApplication {
    std::string name;
    std::string bundleId;
    std::string accountKey;
    bool appleCreate = true;
};

enum class ApplicationRefusal { none, unknownAccount, duplicateBundleId, unknownAtApple };

struct ApplicationOutcome {
    std::optional<ApplicationRecord> application;
    ApplicationRefusal refusal = ApplicationRefusal::none;
};

// The developer accounts and applications of every user, in memory and shared
// by all request threads. A user sees the accounts they added and the
// applications of those accounts. Keys are made here.
class AppleState {
public:
    // Bundle IDs that have no app identifier at Apple: importing them is refused.
    explicit AppleState(std::set<std::string> unknownAtApple = {});

    DeveloperAccountRecord addAccount(DeveloperAccountRecord account);
    std::vector<DeveloperAccountRecord> accountsOf(int userId) const;
    // Deletes the account and its applications; false when the user has no such account.
    bool deleteAccount(int userId, const std::string& key);

    ApplicationOutcome addApplication(int userId, const NewApplication& application);
    // Applications of the user's accounts, with the account each belongs to.
    std::vector<std::pair<ApplicationRecord, DeveloperAccountRecord>>
    applicationsOf(int userId) const;
    bool deleteApplication(int userId, const std::string& key);
    // The application seen by the user, or none.
    std::optional<ApplicationRecord> findApplication(int userId, const std::string& key) const;

    // Records by key whoever owns them, for the teams that share them.
    std::optional<DeveloperAccountRecord> accountByKey(const std::string& key) const;
    std::optional<std::pair<ApplicationRecord, DeveloperAccountRecord>>
    applicationByKey(const std::string& key) const;
    std::vector<ApplicationRecord> applicationsOfAccount(const std::string& accountKey) const;

    // A publication build of the application finished with this build number.
    void recordPublicationBuild(const std::string& applicationKey, int buildNumber);

private:
    const DeveloperAccountRecord* visibleAccountLocked(int userId, const std::string& key) const;
    std::string newKeyLocked();

    mutable std::mutex mutex_;
    std::set<std::string> unknownAtApple_;
    std::vector<DeveloperAccountRecord> accounts_;
    std::vector<ApplicationRecord> applications_;
    std::mt19937_64 random_;
};
