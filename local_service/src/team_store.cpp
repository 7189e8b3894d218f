/*
 * Keeps the teams in one vector and answers with copies, so callers never hold a reference into
 * it. Each public method takes the mutex for its whole run; the helpers whose names end in Locked
 * rely on the caller already holding it, because a std::mutex must not be locked twice by the same
 * thread. Changes to an existing team go through findLocked, which gives a pointer into the
 * vector, and report their outcome as a TeamChange.
 */
#include "team_store.h"

#include <algorithm>
#include <iterator>

namespace {

template <class T> bool contains(const std::vector<T>& values, const T& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Returns a reference into the team, so link and unlink edit the chosen list in place.
std::vector<std::string>& keysOf(TeamRecord& team, Linked kind)
{
    return kind == Linked::application ? team.applicationKeys : team.accountKeys;
}

} // namespace

TeamRecord TeamStore::create(int managerId, const std::string& name,
                             const std::vector<int>& memberIds)
{
    const std::lock_guard lock(mutex_);
    // The manager goes in first and the loop skips ids already present: manager 7 with ids 3, 7, 3
    // gives members 7, 3.
    TeamRecord team{newKeyLocked(), name, managerId, {managerId}, {}, {}};
    for (int id : memberIds) {
        if (!contains(team.memberIds, id))
            team.memberIds.push_back(id);
    }
    teams_.push_back(team);
    return team;
}

std::vector<TeamRecord> TeamStore::teamsOf(int userId) const
{
    const std::lock_guard lock(mutex_);
    std::vector<TeamRecord> found;
    std::copy_if(teams_.begin(), teams_.end(), std::back_inserter(found),
                 [userId](const TeamRecord& team) { return contains(team.memberIds, userId); });
    return found;
}

std::optional<TeamRecord> TeamStore::find(const std::string& key) const
{
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(teams_.begin(), teams_.end(),
                                    [&](const TeamRecord& team) { return team.key == key; });
    if (found == teams_.end())
        return std::nullopt;
    return *found;
}

bool TeamStore::remove(const std::string& key)
{
    const std::lock_guard lock(mutex_);
    return std::erase_if(teams_, [&](const TeamRecord& team) { return team.key == key; }) > 0;
}

TeamChange TeamStore::addMember(const std::string& key, int userId)
{
    const std::lock_guard lock(mutex_);
    TeamRecord* team = findLocked(key);
    if (!team)
        return TeamChange::unknownTeam;
    if (contains(team->memberIds, userId))
        return TeamChange::alreadyThere;
    team->memberIds.push_back(userId);
    return TeamChange::done;
}

TeamChange TeamStore::removeMember(const std::string& key, int userId)
{
    const std::lock_guard lock(mutex_);
    TeamRecord* team = findLocked(key);
    if (!team)
        return TeamChange::unknownTeam;
    // Checked before erasing, so the manager stays in memberIds and teamsOf keeps finding the team
    // for them.
    if (team->managerId == userId)
        return TeamChange::isManager;
    if (std::erase(team->memberIds, userId) == 0)
        return TeamChange::notThere;
    return TeamChange::done;
}

TeamChange TeamStore::link(Linked kind, const std::string& key, const std::string& itemKey)
{
    const std::lock_guard lock(mutex_);
    TeamRecord* team = findLocked(key);
    if (!team)
        return TeamChange::unknownTeam;
    std::vector<std::string>& keys = keysOf(*team, kind);
    if (contains(keys, itemKey))
        return TeamChange::alreadyThere;
    keys.push_back(itemKey);
    return TeamChange::done;
}

TeamChange TeamStore::unlink(Linked kind, const std::string& key, const std::string& itemKey)
{
    const std::lock_guard lock(mutex_);
    TeamRecord* team = findLocked(key);
    if (!team)
        return TeamChange::unknownTeam;
    if (std::erase(keysOf(*team, kind), itemKey) == 0)
        return TeamChange::notThere;
    return TeamChange::done;
}

// The pointer is valid only while the lock is held: a later create or remove may move the vector's
// elements.
TeamRecord* TeamStore::findLocked(const std::string& key)
{
    const auto found = std::find_if(teams_.begin(), teams_.end(),
                                    [&](const TeamRecord& team) { return team.key == key; });
    return found == teams_.end() ? nullptr : &*found;
}

std::string TeamStore::newKeyLocked()
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        std::string key = "team-";
        // Both bounds are inclusive and sizeof counts the terminating null, so 37 - 2 = 35 is the
        // index of the last character.
        std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
        for (int i = 0; i < 8; ++i)
            key.push_back(kAlphabet[pick(random_)]);
        // Draws again when the key is taken, which keeps keys unique among the stored teams.
        if (!findLocked(key))
            return key;
    }
}
