#pragma once

#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

// A team: its manager (who created it, always the first member), its members
// and the keys of the applications and developer accounts linked to it.
struct TeamRecord {
    std::string key;
    std::string name;
    int managerId = 0;
    std::vector<int> memberIds;
    std::vector<std::string> applicationKeys;
    std::vector<std::string> accountKeys;
};

enum class TeamChange { done, unknownTeam, alreadyThere, notThere, isManager };

// What a team links: applications or developer accounts.
enum class Linked { application, account };

// The teams of every user, in memory and shared by all request threads.
class TeamStore {
public:
    TeamRecord create(int managerId, const std::string& name, const std::vector<int>& memberIds);
    // The teams the user manages or belongs to, oldest first.
    std::vector<TeamRecord> teamsOf(int userId) const;
    std::optional<TeamRecord> find(const std::string& key) const;
    bool remove(const std::string& key);

    TeamChange addMember(const std::string& key, int userId);
    // The manager cannot be removed.
    TeamChange removeMember(const std::string& key, int userId);
    TeamChange link(Linked kind, const std::string& key, const std::string& itemKey);
    TeamChange unlink(Linked kind, const std::string& key, const std::string& itemKey);

private:
    TeamRecord* findLocked(const std::string& key);
    std::string newKeyLocked();

    mutable std::mutex mutex_;
    std::vector<TeamRecord> teams_;
    std::mt19937_64 random_{std::random_device{}()};
};
