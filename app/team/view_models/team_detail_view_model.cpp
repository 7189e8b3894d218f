/*
 * Holds one team and derives from it the lists that the screen's blocks show. Construction starts
 * a fetch, and the two update methods later replace the linked applications or accounts and
 * rebuild what depends on them. Deleting the team and removing a member ask the service first and
 * change local state only after it accepts.
 */
#include "team/view_models/team_detail_view_model.h"

#include "commons/extensions/unique.h"
#include "locator.h"
#include "platform/notifications.h"
#include "team/provider/team_provider.h"
#include "team/services/team_services.h"
#include "team/team_logging.h"
#include "user/provider/user_provider.h"

TeamDetailViewModel::TeamDetailViewModel(Team team, TeamProvider& teamProvider,
                                         UserProvider& userProvider, QObject* parent)
    : QObject(parent)
    , teamProvider_(teamProvider)
    , userProvider_(&userProvider)
    , team_(team)
{
    // The task is not awaited: init runs inside the constructor up to its first suspension and
    // finishes later by itself. team_ already has its copy, so the parameter can be moved from.
    init(std::move(team));
}

QCoro::Task<> TeamDetailViewModel::init(Team team)
{
    QPointer<TeamDetailViewModel> self(this);
    const auto fetched = co_await TeamServices::getTeam(team.key);
    if (!self)
        co_return;
    // The blocks show the team just fetched; the record the screen was opened
    // with may be older.
    team_ = fetched.hasError ? team : *fetched.data;
    accountsShown_ = team_.appleDeveloperAccounts;
    refreshApplicationsFromDeveloperAccountsAndNotify();
    emit accountsChanged();
    // Loading ends after both lists are filled, so a listener of changed finds them complete. A
    // failed fetch ends it too, with the team passed in at construction.
    isLoading_ = false;
    emit changed();
}

void TeamDetailViewModel::setTeam(Team team)
{
    team_ = std::move(team);
    emit changed();
}

std::optional<QString> TeamDetailViewModel::username() const
{
    // The provider is held weakly, so a destroyed provider counts as nobody signed in.
    if (!userProvider_ || !userProvider_->connectedUser())
        return std::nullopt;
    return userProvider_->connectedUser()->username;
}

bool TeamDetailViewModel::isManager() const
{
    return team_.isManager(username());
}

QList<Application> TeamDetailViewModel::applications() const
{
    // With a and b reached through accounts and b and c linked directly, the joined list a, b, b,
    // c comes down to one entry for each of the three keys.
    QList<Application> all = accountApplications_ + team_.applications;
    return unique(all, [](const Application& application) { return application.key; });
}

void TeamDetailViewModel::refreshApplicationsFromDeveloperAccountsAndNotify()
{
    accountApplications_.clear();
    for (const DeveloperAccount& account : std::as_const(team_.appleDeveloperAccounts)) {
        // Each application is taken by value, so setting its account leaves the record inside
        // team_ as it was.
        for (Application application : account.applications) {
            application.account = account;
            accountApplications_.append(std::move(application));
        }
    }
    // Must follow the loop, because applications() reads the list just rebuilt.
    applicationsShown_ = applications();
    emit applicationsChanged();
}

void TeamDetailViewModel::updateApplications(const QList<Application>& applications)
{
    team_.applications = applications;
    refreshApplicationsFromDeveloperAccountsAndNotify();
}

void TeamDetailViewModel::updateAccounts(const QList<DeveloperAccount>& accounts)
{
    team_.appleDeveloperAccounts = accounts;
    // An account brings its applications with it, so a change of accounts also changes the
    // applications shown.
    refreshApplicationsFromDeveloperAccountsAndNotify();
    accountsShown_ = team_.appleDeveloperAccounts;
    emit accountsChanged();
}

QCoro::Task<bool> TeamDetailViewModel::onDeleteTeamSubmit(std::function<void()> afterDeletion)
{
    QPointer<TeamDetailViewModel> self(this);
    // A copy, since team_ may be replaced while the request is pending; the toast and the provider
    // then still get the team that was deleted.
    const Team team = team_;
    const auto response = co_await TeamServices::deleteTeam(team);
    if (!self)
        co_return false;
    if (response.hasError) {
        qCDebug(lcTeam).noquote() << "Team not deleted" << response.detail;
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
        co_return false;
    }
    locator().get<Notifications>()->showToast(
        QStringLiteral("Team ") + team.name + QStringLiteral(" delete"), {},
        Notifications::Kind::information, Notifications::defaultDuration);
    teamProvider_.removeTeam(team);
    // Comes last, and no member is read after it, as the callback may close the screen.
    afterDeletion();
    co_return true;
}

QCoro::Task<bool> TeamDetailViewModel::onRemoveMemberSubmit(QString username)
{
    QPointer<TeamDetailViewModel> self(this);
    const Team team = team_;
    const auto response = co_await TeamServices::removeMemberToTeam(team, username);
    if (!self)
        co_return false;
    if (response.hasError) {
        qCDebug(lcTeam).noquote() << "Member not removed" << response.detail;
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
        emit changed();
        co_return false;
    }
    locator().get<Notifications>()->showToast(
        QStringLiteral("Member ") + username.trimmed() + QStringLiteral(" removed"), {},
        Notifications::Kind::information, Notifications::defaultDuration);
    setTeam(*response.data);
    co_return true;
}
