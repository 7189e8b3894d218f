#pragma once

#include "apple_development/models/application.h"
#include "apple_development/models/developer_account.h"
#include "commons/http/api_response.h"
#include "team/models/team.h"

#include <QCoroTask>
#include <QJsonValue>

// The team endpoints: teams, their members, and the links of applications and
// developer accounts to them. Keys and usernames travel as one path segment
// each, exactly as given.
class TeamServices {
public:
    static QCoro::Task<APIResponse<QList<Team>>> getTeams();
    static QCoro::Task<APIResponse<Team>> getTeam(QString key);
    static QCoro::Task<APIResponse<Team>> createTeam(QString name);
    static QCoro::Task<APIResponse<QJsonValue>> deleteTeam(Team team);

    // Both answer with the team as it is afterwards.
    static QCoro::Task<APIResponse<Team>> addMemberToTeam(Team team, QString username);
    static QCoro::Task<APIResponse<Team>> removeMemberToTeam(Team team, QString username);

    // Each answers with the teams of the application or account afterwards.
    static QCoro::Task<APIResponse<QList<Team>>> linkApplication(Application application,
                                                                 Team team);
    static QCoro::Task<APIResponse<QList<Team>>> unlinkApplication(Application application,
                                                                   Team team);
    static QCoro::Task<APIResponse<QList<Team>>> linkDeveloperAccount(DeveloperAccount account,
                                                                      Team team);
    static QCoro::Task<APIResponse<QList<Team>>> unlinkDeveloperAccount(DeveloperAccount account,
                                                                        Team team);
};
