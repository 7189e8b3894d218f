/*
 * Answers the HTTP routes for teams, their members and their links to applications and developer
 * accounts. install() binds the paths to handlers, which authenticate the caller, resolve the team
 * through visibleTeam() or managedTeam(), and then read or change the TeamStore. Store outcomes
 * arrive as TeamChange values and are turned into status codes and messages. teamJson() builds the
 * team answers by looking up the stored ids and keys in the user and Apple state.
 */
#include "team_routes.h"

#include "apple_json.h"
#include "json_body.h"

#include <algorithm>

namespace {

constexpr const char* kTeam = R"(/api/v1/teams/([^/]+)/)";
// The username group accepts slashes, unlike the key group: /api/v1/teams/ab/members/x/y/ gives
// "ab" and "x/y". Since keys stop at a slash, kTeam does not match member paths.
constexpr const char* kMember = R"(/api/v1/teams/([^/]+)/members/(.+)/)";
constexpr const char* kApplicationLink = R"(/api/v1/applications/([^/]+)/teams/([^/]+)/)";
constexpr const char* kAccountLink = R"(/api/v1/developer-accounts/([^/]+)/teams/([^/]+)/)";

void refuseAsWhole(httplib::Response& response, const std::string& message)
{
    // For refusals that concern the request as a whole, answered in the same form as field errors.
    FieldErrors errors;
    errors.add("non_field_errors", message);
    errors.reply(response);
}

bool linksItem(const TeamRecord& team, Linked kind, const std::string& itemKey)
{
    const auto& keys = kind == Linked::application ? team.applicationKeys : team.accountKeys;
    return std::find(keys.begin(), keys.end(), itemKey) != keys.end();
}

std::string trimmed(const std::string& text)
{
    constexpr const char* kWhiteSpace = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kWhiteSpace);
    // Text made only of blanks has no first character to keep and gives an empty string.
    if (first == std::string::npos)
        return {};
    // For "  kim " the first kept index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters are
    // taken.
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

const char* itemName(Linked kind)
{
    return kind == Linked::application ? "application" : "developer account";
}

} // namespace

// Only references are kept, so all four objects must outlive this one.
TeamRoutes::TeamRoutes(const ServiceState& users, const AppleState& apple, TeamStore& teams,
                       const RequestAuthenticator& authenticator)
    : users_(users)
    , apple_(apple)
    , teams_(teams)
    , authenticator_(authenticator)
{
}

// The handlers capture `this`, so the object must outlive the server's use of these routes. Adding
// and removing share one method, and the final flag tells them apart: true for POST, false for
// DELETE.
void TeamRoutes::install(httplib::Server& server)
{
    server.Get("/api/v1/teams/",
               [this](const auto& request, auto& response) { list(request, response); });
    server.Post("/api/v1/teams/",
                [this](const auto& request, auto& response) { create(request, response); });
    server.Get(kTeam, [this](const auto& request, auto& response) { get(request, response); });
    server.Delete(kTeam,
                  [this](const auto& request, auto& response) { remove(request, response); });
    server.Post(kMember, [this](const auto& request, auto& response) {
        changeMember(request, response, true);
    });
    server.Delete(kMember, [this](const auto& request, auto& response) {
        changeMember(request, response, false);
    });
    server.Post(kApplicationLink, [this](const auto& request, auto& response) {
        changeLink(request, response, Linked::application, true);
    });
    server.Delete(kApplicationLink, [this](const auto& request, auto& response) {
        changeLink(request, response, Linked::application, false);
    });
    server.Post(kAccountLink, [this](const auto& request, auto& response) {
        changeLink(request, response, Linked::account, true);
    });
    server.Delete(kAccountLink, [this](const auto& request, auto& response) {
        changeLink(request, response, Linked::account, false);
    });
}

void TeamRoutes::list(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = authenticator_.authenticate(request, response);
    // No caller means the request ends here, with the response as authenticate() left it; the
    // other handlers start the same way.
    if (!caller)
        return;
    Json teams = Json::array();
    for (const TeamRecord& team : teams_.teamsOf(caller->account.id))
        teams.push_back(teamJson(team));
    replyJson(response, 200, teams);
}

void TeamRoutes::create(const httplib::Request& request, httplib::Response& response)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    // Problems with the name and with each member are collected first, so one answer can report
    // them all and nothing is created when there is one.
    FieldErrors errors;
    const auto name = requiredText(*body, "name", errors, Blanks::Trimmed);
    std::vector<int> memberIds;
    const auto members = body->find("members");
    // A missing or null list counts as no members.
    if (members != body->end() && !members->is_null()) {
        if (!members->is_array())
            errors.add("members", "Expected a list of usernames.");
        // A value that is not a list has its error already; looping over an empty array then adds
        // no further ones.
        for (const Json& member : members->is_array() ? *members : Json::array()) {
            // An entry that is not a string counts as an unknown user and is shown as JSON: 7
            // gives "No user named 7."
            const auto user = member.is_string() ? users_.findByUsername(member.get<std::string>())
                                                 : std::nullopt;
            if (user)
                memberIds.push_back(user->id);
            else
                errors.add("members",
                           "No user named " +
                               (member.is_string() ? member.get<std::string>() : member.dump()) +
                               ".");
        }
    }
    if (!errors.empty()) {
        errors.reply(response);
        return;
    }
    // Reading *name relies on requiredText() adding an error whenever it gives no text. The ids
    // are passed on as listed, so repeated names are not filtered out here.
    replyJson(response, 201, teamJson(teams_.create(caller->account.id, *name, memberIds)));
}

void TeamRoutes::get(const httplib::Request& request, httplib::Response& response) const
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    // visibleTeam() has already written the 404 when it gives no team, so there is no else branch.
    if (const auto team = visibleTeam(caller->account, request.matches[1].str(), response))
        replyJson(response, 200, teamJson(*team));
}

void TeamRoutes::remove(const httplib::Request& request, httplib::Response& response)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    const auto team = managedTeam(caller->account, request.matches[1].str(), response);
    if (!team)
        return;
    teams_.remove(team->key);
    // Success is reported by the status alone, with no body.
    response.status = 204;
}

void TeamRoutes::changeMember(const httplib::Request& request, httplib::Response& response,
                              bool add)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    // Managing the team is checked before the username is looked up, so callers without that right
    // learn nothing about which users exist.
    const auto team = managedTeam(caller->account, request.matches[1].str(), response);
    if (!team)
        return;
    // Blanks typed around a username are not part of it.
    const std::string username = trimmed(request.matches[2].str());
    const auto user = users_.findByUsername(username);
    if (!user) {
        replyDetail(response, 404, "No user named " + username + ".");
        return;
    }
    // The store makes the change and reports how it went, so this code does not compare member
    // lists itself.
    switch (add ? teams_.addMember(team->key, user->id)
                : teams_.removeMember(team->key, user->id)) {
    case TeamChange::done:
        replyJson(response, 200, teamJson(*teams_.find(team->key)));
        return;
    case TeamChange::alreadyThere:
        replyDetail(response, 400, username + " is already a member of the team.");
        return;
    case TeamChange::notThere:
        replyDetail(response, 404, username + " is not a member of the team.");
        return;
    case TeamChange::isManager:
        replyDetail(response, 400, "The manager cannot be removed from the team.");
        return;
    // Covers a team that disappeared after managedTeam() had found it.
    case TeamChange::unknownTeam:
        replyDetail(response, 404, "Not found.");
        return;
    }
}

void TeamRoutes::changeLink(const httplib::Request& request, httplib::Response& response,
                            Linked kind, bool add)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    // In the link paths the item comes first and the team second, so the team key is group 2 here
    // and group 1 in the team routes.
    const std::string itemKey = request.matches[1].str();
    const auto team = managedTeam(caller->account, request.matches[2].str(), response);
    if (!team)
        return;
    // Holds the developer account behind the item: for an application the account it belongs to,
    // for an account link the account itself. Empty means the item is unknown.
    std::optional<DeveloperAccountRecord> owner;
    if (kind == Linked::application) {
        if (const auto application = apple_.applicationByKey(itemKey))
            owner = application->second;
    } else {
        owner = apple_.accountByKey(itemKey);
    }
    if (!owner) {
        replyDetail(response, 404, "Not found.");
        return;
    }
    // Ownership matters only when adding. The manager of a team can unlink an item that belongs to
    // someone else, which lets them clear out what other people's accounts share with it.
    if (add && owner->ownerId != caller->account.id) {
        refuseAsWhole(response, std::string("You do not manage this ") + itemName(kind) + ".");
        return;
    }
    switch (add ? teams_.link(kind, team->key, itemKey) : teams_.unlink(kind, team->key, itemKey)) {
    case TeamChange::done:
        // The answer lists the caller's teams that link the item after the change, not just the
        // changed team. Removing the last such link gives an empty array.
        replyJson(response, 200, teamsLinking(caller->account, kind, itemKey));
        return;
    case TeamChange::alreadyThere:
        refuseAsWhole(response,
                      std::string("This ") + itemName(kind) + " is already linked to the team.");
        return;
    case TeamChange::notThere:
        refuseAsWhole(response,
                      std::string("This ") + itemName(kind) + " is not linked to the team.");
        return;
    // Not an outcome with a message of its own for links, so it shares the plain 404 with a
    // vanished team.
    case TeamChange::isManager:
    case TeamChange::unknownTeam:
        replyDetail(response, 404, "Not found.");
        return;
    }
}

std::optional<TeamRecord> TeamRoutes::visibleTeam(const AccountProfile& caller,
                                                  const std::string& key,
                                                  httplib::Response& response) const
{
    auto team = teams_.find(key);
    // A team that does not exist and one the caller is not in get the same 404, so an outsider
    // cannot tell which keys are taken.
    if (!team || std::find(team->memberIds.begin(), team->memberIds.end(), caller.id) ==
                     team->memberIds.end()) {
        replyDetail(response, 404, "Not found.");
        return std::nullopt;
    }
    return team;
}

std::optional<TeamRecord> TeamRoutes::managedTeam(const AccountProfile& caller,
                                                  const std::string& key,
                                                  httplib::Response& response) const
{
    // Membership is tested first, so a manager has to be in memberIds as well; without that entry
    // the answer is 404. A plain member gets 403, since they may know that the team exists.
    auto team = visibleTeam(caller, key, response);
    if (team && team->managerId != caller.id) {
        replyDetail(response, 403, "Only the manager of the team can change it.");
        return std::nullopt;
    }
    return team;
}

Json TeamRoutes::teamJson(const TeamRecord& team) const
{
    Json json{{"key", team.key}, {"name", team.name}};
    // The team stores only ids and keys, so each is looked up now. A manager who is not found
    // becomes null, while members, applications and accounts that are not found are left out.
    const auto manager = users_.find(team.managerId);
    json["manager"] =
        manager ? Json{{"username", manager->username}, {"email", manager->email}} : Json(nullptr);
    json["members"] = Json::array();
    for (int id : team.memberIds) {
        if (const auto member = users_.find(id))
            json["members"].push_back(member->username);
    }
    json["applications"] = Json::array();
    for (const std::string& key : team.applicationKeys) {
        // The lookup gives the application together with its account, and both go into the entry.
        if (const auto application = apple_.applicationByKey(key))
            json["applications"].push_back(
                applicationWithAccountJson(application->first, application->second));
    }
    json["apple_developer_accounts"] = Json::array();
    for (const std::string& key : team.accountKeys) {
        const auto account = apple_.accountByKey(key);
        if (!account)
            continue;
        Json accountEntry = accountJson(*account);
        accountEntry["applications"] = Json::array();
        // Linking an account shares all the applications found for it, including those without a
        // link of their own. An application linked both ways therefore appears in both lists.
        for (const ApplicationRecord& application : apple_.applicationsOfAccount(key))
            accountEntry["applications"].push_back(applicationJson(application));
        json["apple_developer_accounts"].push_back(accountEntry);
    }
    return json;
}

Json TeamRoutes::teamsLinking(const AccountProfile& caller, Linked kind,
                              const std::string& itemKey) const
{
    Json teams = Json::array();
    // Only the caller's own teams are searched, so links made by teams they are not in stay out of
    // the answer.
    for (const TeamRecord& team : teams_.teamsOf(caller.id)) {
        if (linksItem(team, kind, itemKey))
            teams.push_back(teamJson(team));
    }
    return teams;
}
