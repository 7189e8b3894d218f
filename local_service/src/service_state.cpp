/*
 * Keeps the registered accounts in a map by id, with one mutex around every access. Registration
 * checks for conflicts and inserts under the same lock, so two threads cannot both take one e-mail
 * address or username. Passwords are hashed and checked outside the lock, and lookups return
 * copies of the profile, so callers hold no reference into the map.
 */
#include "service_state.h"

#include <algorithm>
#include <cctype>

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    // With both end iterators given, texts of different length compare unequal; unsigned char
    // matters because std::tolower is undefined for negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

} // namespace

RegistrationOutcome ServiceState::registerAccount(const NewAccount& account)
{
    // Hashing is slow on purpose; it stays outside the lock.
    PasswordHash password = PasswordHash::of(account.password);
    const std::lock_guard lock(mutex_);
    RegistrationOutcome outcome;
    outcome.conflicts = conflictsLocked(account.email, account.username);
    if (outcome.conflicts.any())
        return outcome;
    // The id is drawn only after the conflict check, so a refused registration leaves no gap in
    // the numbers.
    const int id = nextId_++;
    AccountProfile profile{id, account.email, account.username, "free"};
    accounts_.emplace(id, Account{profile, std::move(password), std::nullopt});
    outcome.account = profile;
    return outcome;
}

AccountConflicts ServiceState::conflictsWith(const std::string& email,
                                             const std::string& username) const
{
    const std::lock_guard lock(mutex_);
    return conflictsLocked(email, username);
}

// The caller must already hold mutex_, which is not recursive.
AccountConflicts ServiceState::conflictsLocked(const std::string& email,
                                               const std::string& username) const
{
    AccountConflicts conflicts;
    // The flags add up over the accounts, since one may hold the address and another the username.
    for (const auto& [id, account] : accounts_) {
        conflicts.emailTaken =
            conflicts.emailTaken || sameIgnoringCase(account.profile.email, email);
        conflicts.usernameTaken =
            conflicts.usernameTaken || sameIgnoringCase(account.profile.username, username);
    }
    return conflicts;
}

std::optional<AccountProfile> ServiceState::signIn(const std::string& email,
                                                   const std::string& password) const
{
    std::optional<std::pair<AccountProfile, PasswordHash>> candidate;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [id, account] : accounts_) {
            if (account.profile.email == email)
                candidate.emplace(account.profile, account.password);
        }
    }
    // The password is checked against a copy taken under the lock, so the slow hash holds up no
    // other request.
    if (!candidate || !candidate->second.matches(password))
        return std::nullopt;
    return candidate->first;
}

std::optional<AccountProfile> ServiceState::find(int id) const
{
    const std::lock_guard lock(mutex_);
    const auto found = accounts_.find(id);
    if (found == accounts_.end())
        return std::nullopt;
    return found->second.profile;
}

std::optional<AccountProfile> ServiceState::findByUsername(const std::string& username) const
{
    const std::lock_guard lock(mutex_);
    for (const auto& [id, account] : accounts_) {
        if (account.profile.username == username)
            return account.profile;
    }
    return std::nullopt;
}

void ServiceState::recordOnboardingAnswers(int id, std::vector<int> answerIds)
{
    const std::lock_guard lock(mutex_);
    // An unknown id is ignored; a later call replaces the earlier answers.
    if (const auto found = accounts_.find(id); found != accounts_.end())
        found->second.onboardingAnswers = std::move(answerIds);
}
