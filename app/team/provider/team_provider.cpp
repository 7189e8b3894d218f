/*
 * Holds the team list and refreshes it from the service. A fetch drops the old list, notifies,
 * waits for the answer, then stores it or shows an error toast and notifies again. Fetches can
 * overlap, and only the latest one may touch the state after its wait.
 */
#include "team/provider/team_provider.h"

#include "locator.h"
#include "platform/notifications.h"
#include "team/services/team_services.h"
#include "team/team_logging.h"
#include "user/provider/user_provider.h"

TeamProvider::TeamProvider(QObject* parent)
    : QObject(parent)
{
}

void TeamProvider::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

void TeamProvider::updateProviders(UserProvider& userProvider)
{
    userProvider_ = &userProvider;
    // The returned task is dropped on purpose: QCoro tasks start at once and run on without it.
    if (userProvider.connectedUser())
        fetchTeams();
}

QCoro::Task<APIResponse<QList<Team>>> TeamProvider::fetchTeams()
{
    QPointer<TeamProvider> self(this);
    const quint64 fetch = fetches_.start();
    teams_.reset();
    setLoading(true);
    auto response = co_await TeamServices::getTeams();
    // The object may be deleted during the wait, so `self` is tested before the member `fetches_`
    // is read. An outdated fetch leaves `loading_` to the newer one and still hands its caller the
    // response.
    if (!self || !fetches_.isLatest(fetch))
        co_return response;
    if (response.hasError) {
        qCDebug(lcTeam).noquote() << "Teams list not retrieved" << response.detail;
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
    } else {
        teams_ = *response.data;
    }
    // This emits `changed`, so it has to follow the assignment of `teams_` for listeners to see
    // the new list.
    setLoading(false);
    co_return response;
}

void TeamProvider::addTeam(const Team& team)
{
    if (!teams_)
        return;
    teams_->append(team);
    emit changed();
}

void TeamProvider::removeTeam(const Team& team)
{
    if (!teams_)
        return;
    teams_->removeIf([&team](const Team& held) { return held.key == team.key; });
    emit changed();
}
