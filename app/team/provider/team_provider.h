#pragma once

#include "commons/http/api_response.h"
#include "commons/utils/latest_fetch.h"
#include "team/models/team.h"
#include "user/provider/user_provider.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

// The teams the signed-in user manages or belongs to, shared by the team
// screens. None until a fetch succeeds, and again while one runs or after one
// failed. Notifies `changed` on every change.
class TeamProvider : public QObject {
    Q_OBJECT
public:
    explicit TeamProvider(QObject* parent = nullptr);

    UserProvider* userProvider() const { return userProvider_; }
    const std::optional<QList<Team>>& teams() const { return teams_; }
    bool loading() const { return loading_; }
    void setLoading(bool loading);

    // Keeps the session and fetches the list when a user is signed in.
    void updateProviders(UserProvider& userProvider);
    QCoro::Task<APIResponse<QList<Team>>> fetchTeams();
    // Both change a present list only.
    void addTeam(const Team& team);
    void removeTeam(const Team& team);

signals:
    void changed();

private:
    QPointer<UserProvider> userProvider_;
    std::optional<QList<Team>> teams_;
    bool loading_ = false;
    LatestFetch fetches_;
};
