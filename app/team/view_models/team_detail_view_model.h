#pragma once

#include "team/models/team.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class TeamProvider;
class UserProvider;

// State of the team detail: the team as the service last described it, and
// the applications and developer accounts its blocks show.
class TeamDetailViewModel : public QObject {
    Q_OBJECT
public:
    // Fetches the team at once; until then it is loading.
    TeamDetailViewModel(Team team, TeamProvider& teamProvider, UserProvider& userProvider,
                        QObject* parent = nullptr);

    bool isLoading() const { return isLoading_; }
    const Team& team() const { return team_; }
    void setTeam(Team team);
    bool isManager() const;
    // The signed-in user's name, none when nobody is signed in.
    std::optional<QString> username() const;

    // Reached through the team's developer accounts, each with that account set.
    const QList<Application>& accountApplications() const { return accountApplications_; }
    // Those reached through accounts, then those linked directly, one per key.
    QList<Application> applications() const;
    // What the two blocks show.
    const QList<Application>& applicationsNotifier() const { return applicationsShown_; }
    const QList<DeveloperAccount>& accountsNotifier() const { return accountsShown_; }

    void updateApplications(const QList<Application>& applications);
    void updateAccounts(const QList<DeveloperAccount>& accounts);

    QCoro::Task<bool> onDeleteTeamSubmit(std::function<void()> afterDeletion);
    QCoro::Task<bool> onRemoveMemberSubmit(QString username);

signals:
    void changed();
    void applicationsChanged();
    void accountsChanged();

private:
    QCoro::Task<> init(Team team);
    void refreshApplicationsFromDeveloperAccountsAndNotify();

    TeamProvider& teamProvider_;
    QPointer<UserProvider> userProvider_;
    bool isLoading_ = true;
    Team team_;
    QList<Application> accountApplications_;
    QList<Application> applicationsShown_;
    QList<DeveloperAccount> accountsShown_;
};
