#pragma once

#include "apple_state.h"
#include "json_reply.h"
#include "request_authenticator.h"
#include "service_state.h"
#include "team_store.h"

#include <httplib.h>

// The teams of the signed-in user, their members and what they share:
//   GET/POST /api/v1/teams/, GET/DELETE /api/v1/teams/{key}/
//   POST/DELETE /api/v1/teams/{key}/members/{username}/
//   POST/DELETE /api/v1/applications/{key}/teams/{team}/
//   POST/DELETE /api/v1/developer-accounts/{key}/teams/{team}/
// Members see their teams; only the manager changes one.
class TeamRoutes {
public:
    TeamRoutes(const ServiceState& users, const AppleState& apple, TeamStore& teams,
               const RequestAuthenticator& authenticator);

    void install(httplib::Server& server);

private:
    void list(const httplib::Request& request, httplib::Response& response) const;
    void create(const httplib::Request& request, httplib::Response& response);
    void get(const httplib::Request& request, httplib::Response& response) const;
    void remove(const httplib::Request& request, httplib::Response& response);
    void changeMember(const httplib::Request& request, httplib::Response& response, bool add);
    void changeLink(const httplib::Request& request, httplib::Response& response, Linked kind,
                    bool add);

    // The team the caller may see, or none with the answer given.
    std::optional<TeamRecord> visibleTeam(const AccountProfile& caller, const std::string& key,
                                          httplib::Response& response) const;
    // The team the caller manages, or none with the answer given.
    std::optional<TeamRecord> managedTeam(const AccountProfile& caller, const std::string& key,
                                          httplib::Response& response) const;
    Json teamJson(const TeamRecord& team) const;
    // The caller's teams that link the item.
    Json teamsLinking(const AccountProfile& caller, Linked kind, const std::string& itemKey) const;

    const ServiceState& users_;
    const AppleState& apple_;
    TeamStore& teams_;
    const RequestAuthenticator& authenticator_;
};
