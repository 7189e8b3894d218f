#pragma once

#include "password_hash.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What the service tells about an account; never holds a password.
struct AccountProfile {
    int id = 0;
    std::string email;
    std::string username;
    std::string type;
};

struct NewAccount {
    std::string email;
    std::string username;
    std::string password;
};

// Which unique values of a new account are already in use.
struct AccountConflicts {
    bool emailTaken = false;
    bool usernameTaken = false;

    bool any() const { return emailTaken || usernameTaken; }
};

struct RegistrationOutcome {
    std::optional<AccountProfile> account; // none when a conflict kept it from being added
    AccountConflicts conflicts;
};

// The accounts of the service, in memory and shared by all request threads.
// E-mail addresses and usernames are unique regardless of letter case; signing in
// matches the e-mail address exactly as it was registered.
class ServiceState {
public:
    RegistrationOutcome registerAccount(const NewAccount& account);
    AccountConflicts conflictsWith(const std::string& email, const std::string& username) const;

    std::optional<AccountProfile> signIn(const std::string& email,
                                         const std::string& password) const;
    std::optional<AccountProfile> find(int id) const;
    // The account with exactly this username.
    std::optional<AccountProfile> findByUsername(const std::string& username) const;

    void recordOnboardingAnswers(int id, std::vector<int> answerIds);

private:
    struct Account {
        AccountProfile profile;
        PasswordHash password;
        std::optional<std::vector<int>> onboardingAnswers;
    };

    AccountConflicts conflictsLocked(const std::string& email, const std::string& username) const;

    mutable std::mutex mutex_;
    std::map<int, Account> accounts_;
    int nextId_ = 1;
};
