#include "apple_state.h"

#include <algorithm>
#include <iterator>

namespace {

// What Xcode names an app identifier it registers: "XC" and the bundle ID with blanks.
std::string appleNameFor(const NewApplication& application)
{
    if (application.appleCreate)
        return application.name;
    std::string name = "XC " + application.bundleId;
    std::replace(name.begin() + 3, name.end(), '.', ' ');
    return name;
}

} // namespace

AppleState::AppleState(std::set<std::string> unknownAtApple)
    : unknownAtApple_(std::move(unknownAtApple))
    , random_(std::random_device{}())
{
}

std::string AppleState::newKeyLocked()
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        std::string key;
        for (int i = 0; i < 10; ++i)
            key += alphabet[random_() % (sizeof(alphabet) - 1)];
        const auto used = [&key](const auto& record) { return record.key == key; };
        if (std::none_of(accounts_.begin(), accounts_.end(), used) &&
            std::none_of(applications_.begin(), applications_.end(), used))
            return key;
    }
}

const DeveloperAccountRecord* AppleState::visibleAccountLocked(int userId,
                                                               const std::string& key) const
{
    const auto found = std::find_if(accounts_.begin(), accounts_.end(),
                                    [&](const DeveloperAccountRecord& account) {
                                        return account.key == key && account.ownerId == userId;
                                    });
    return found == accounts_.end() ? nullptr : &*found;
}

DeveloperAccountRecord AppleState::addAccount(DeveloperAccountRecord account)
{
    const std::lock_guard lock(mutex_);
    account.key = newKeyLocked();
    accounts_.push_back(account);
    return account;
}

std::vector<DeveloperAccountRecord> AppleState::accountsOf(int userId) const
{
    const std::lock_guard lock(mutex_);
    std::vector<DeveloperAccountRecord> visible;
    for (const DeveloperAccountRecord& account : accounts_) {
        if (visibleAccountLocked(userId, account.key))
            visible.push_back(account);
    }
    return visible;
}

bool AppleState::deleteAccount(int userId, const std::string& key)
{
    const std::lock_guard lock(mutex_);
    if (!visibleAccountLocked(userId, key))
        return false;
    std::erase_if(applications_, [&key](const ApplicationRecord& application) {
        return application.accountKey == key;
    });
    std::erase_if(accounts_,
                  [&key](const DeveloperAccountRecord& account) { return account.key == key; });
    return true;
}

ApplicationOutcome AppleState::addApplication(int userId, const NewApplication& application)
{
    const std::lock_guard lock(mutex_);
    if (!visibleAccountLocked(userId, application.accountKey))
        return {std::nullopt, ApplicationRefusal::unknownAccount};
    const bool duplicate = std::any_of(applications_.begin(), applications_.end(),
                                       [&](const ApplicationRecord& other) {
                                           return other.bundleId == application.bundleId &&
                                                  visibleAccountLocked(userId, other.accountKey);
                                       });
    if (duplicate)
        return {std::nullopt, ApplicationRefusal::duplicateBundleId};
    if (!application.appleCreate && unknownAtApple_.count(application.bundleId))
        return {std::nullopt, ApplicationRefusal::unknownAtApple};
    ApplicationRecord record{
        newKeyLocked(),       application.name,       appleNameFor(application),
        application.bundleId, application.accountKey, std::nullopt};
    applications_.push_back(record);
    return {record, ApplicationRefusal::none};
}

std::vector<std::pair<ApplicationRecord, DeveloperAccountRecord>>
AppleState::applicationsOf(int userId) const
{
    const std::lock_guard lock(mutex_);
    std::vector<std::pair<ApplicationRecord, DeveloperAccountRecord>> visible;
    for (const ApplicationRecord& application : applications_) {
        if (const DeveloperAccountRecord* account =
                visibleAccountLocked(userId, application.accountKey))
            visible.emplace_back(application, *account);
    }
    return visible;
}

bool AppleState::deleteApplication(int userId, const std::string& key)
{
    const std::lock_guard lock(mutex_);
    return std::erase_if(applications_, [&](const ApplicationRecord& application) {
               return application.key == key &&
                      visibleAccountLocked(userId, application.accountKey);
           }) > 0;
}

std::optional<ApplicationRecord> AppleState::findApplication(int userId,
                                                             const std::string& key) const
{
    const std::lock_guard lock(mutex_);
    for (const ApplicationRecord& application : applications_) {
        if (application.key == key && visibleAccountLocked(userId, application.accountKey))
            return application;
    }
    return std::nullopt;
}

void AppleState::recordPublicationBuild(const std::string& applicationKey, int buildNumber)
{
    const std::lock_guard lock(mutex_);
    for (ApplicationRecord& application : applications_) {
        if (application.key == applicationKey)
            application.highestPublicationBuild =
                std::max(application.highestPublicationBuild.value_or(buildNumber), buildNumber);
    }
}

std::optional<DeveloperAccountRecord> AppleState::accountByKey(const std::string& key) const
{
    const std::lock_guard lock(mutex_);
    for (const DeveloperAccountRecord& account : accounts_) {
        if (account.key == key)
            return account;
    }
    return std::nullopt;
}

std::optional<std::pair<ApplicationRecord, DeveloperAccountRecord>>
AppleState::applicationByKey(const std::string& key) const
{
    const std::lock_guard lock(mutex_);
    for (const ApplicationRecord& application : applications_) {
        if (application.key != key)
            continue;
        for (const DeveloperAccountRecord& account : accounts_) {
            if (account.key == application.accountKey)
                return std::pair(application, account);
        }
    }
    return std::nullopt;
}

std::vector<ApplicationRecord>
AppleState::applicationsOfAccount(const std::string& accountKey) const
{
    const std::lock_guard lock(mutex_);
    std::vector<ApplicationRecord> found;
    std::copy_if(
        applications_.begin(), applications_.end(), std::back_inserter(found),
        [&](const ApplicationRecord& application) { return application.accountKey == accountKey; });
    return found;
}
