/*
 * Makes the team calls of the HTTP API: each builds a path, awaits an APIRequest and turns the
 * JSON answer into a team or a list of teams, apart from deleteTeam, which passes the raw answer
 * on. An error response keeps its error on the way through readTeam, and an answer that is no team
 * becomes a format error. Linking and unlinking share two small coroutines and one path builder,
 * differing only in the collection name.
 */
#include "team/services/team_services.h"

#include "commons/http/api_request.h"
#include "commons/http/path_segment.h"
#include "commons/http/record_list.h"
#include "team/team_logging.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

APIResponse<Team> readTeam(const APIResponse<QJsonValue>& response)
{
    // `data` is dereferenced only after this check, so a failed response never reaches the parser.
    if (response.hasError)
        return APIResponse<Team>::from(response);
    std::optional<Team> team = Team::fromJson(*response.data);
    if (!team) {
        qCWarning(lcTeam) << "the team answer is not a team";
        return APIResponse<Team>::failure(APIErrors::formatError);
    }
    return APIResponse<Team>::success(std::move(*team));
}

APIResponse<QList<Team>> readTeams(const APIResponse<QJsonValue>& response)
{
    return readRecordList<Team>(response, lcTeam, "teams");
}

QString teamPath(const QString& key)
{
    return QStringLiteral("api/v1/teams/") + pathSegment(key) + u'/';
}

// Extends teamPath, which already ends in a slash, so "members/" must not start with one.
QString memberPath(const Team& team, const QString& username)
{
    return teamPath(team.key) + QStringLiteral("members/") + pathSegment(username) + u'/';
}

// The linked record comes first and the team last: "applications" with keys a1 and t1 gives
// api/v1/applications/a1/teams/t1/, as long as pathSegment leaves such keys unchanged.
QString linkPath(const char* collection, const QString& key, const Team& team)
{
    return QStringLiteral("api/v1/") + QLatin1String(collection) + u'/' + pathSegment(key) +
           QStringLiteral("/teams/") + pathSegment(team.key) + u'/';
}

// The path is taken by value so that it lives in the coroutine's frame. The callers return the
// task at once, and a reference to their temporary string would dangle after the first suspension.
QCoro::Task<APIResponse<QList<Team>>> link(QString path)
{
    const auto response = co_await APIRequest::post(path);
    co_return readTeams(response);
}

QCoro::Task<APIResponse<QList<Team>>> unlink(QString path)
{
    const auto response = co_await APIRequest::deleteRequest(path);
    co_return readTeams(response);
}

} // namespace

QCoro::Task<APIResponse<QList<Team>>> TeamServices::getTeams()
{
    const auto response = co_await APIRequest::get(QStringLiteral("api/v1/teams/"));
    // Unlike link and unlink, which read their lists in place, this awaits the reading as well.
    // `response` stays in this coroutine's frame until that is done.
    co_return co_await readRecordListInBackground<Team>(response, lcTeam, "teams");
}

QCoro::Task<APIResponse<Team>> TeamServices::getTeam(QString key)
{
    const QString path = teamPath(key);
    const auto response = co_await APIRequest::get(path);
    co_return readTeam(response);
}

// A new team is sent with an empty member array; members are added afterwards, one call each,
// through addMemberToTeam.
QCoro::Task<APIResponse<Team>> TeamServices::createTeam(QString name)
{
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    body.insert(QStringLiteral("members"), QJsonArray());
    const auto response = co_await APIRequest::post(QStringLiteral("api/v1/teams/"), body);
    co_return readTeam(response);
}

QCoro::Task<APIResponse<QJsonValue>> TeamServices::deleteTeam(Team team)
{
    const QString path = teamPath(team.key);
    co_return co_await APIRequest::deleteRequest(path);
}

// The answer is read as a Team, so the caller gets a record from the service while its own copy
// stays unchanged.
QCoro::Task<APIResponse<Team>> TeamServices::addMemberToTeam(Team team, QString username)
{
    const QString path = memberPath(team, username);
    const auto response = co_await APIRequest::post(path);
    co_return readTeam(response);
}

QCoro::Task<APIResponse<Team>> TeamServices::removeMemberToTeam(Team team, QString username)
{
    const QString path = memberPath(team, username);
    const auto response = co_await APIRequest::deleteRequest(path);
    co_return readTeam(response);
}

// Not a coroutine: it builds the path while its parameters are still alive and returns link's task
// directly. The three functions below work the same way. On success the result is a list of teams,
// not just the one passed in.
QCoro::Task<APIResponse<QList<Team>>> TeamServices::linkApplication(Application application,
                                                                    Team team)
{
    return link(linkPath("applications", application.key, team));
}

QCoro::Task<APIResponse<QList<Team>>> TeamServices::unlinkApplication(Application application,
                                                                      Team team)
{
    return unlink(linkPath("applications", application.key, team));
}

QCoro::Task<APIResponse<QList<Team>>> TeamServices::linkDeveloperAccount(DeveloperAccount account,
                                                                         Team team)
{
    return link(linkPath("developer-accounts", account.key, team));
}

QCoro::Task<APIResponse<QList<Team>>> TeamServices::unlinkDeveloperAccount(DeveloperAccount account,
                                                                           Team team)
{
    return unlink(linkPath("developer-accounts", account.key, team));
}
