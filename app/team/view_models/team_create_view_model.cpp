#include "team/view_models/team_create_view_model.h"

#include "locator.h"
#include "platform/notifications.h"
#include "team/provider/team_provider.h"
#include "team/services/team_services.h"
#include "team/team_logging.h"

#include <QPointer>

TeamCreateViewModel::TeamCreateViewModel(TeamProvider& teamProvider, QObject* parent)
    : QObject(parent)
    , teamProvider_(teamProvider)
{
}

QCoro::Task<bool>
TeamCreateViewModel::onCreateTeamSubmit(std::function<void(const Team&)> openDetail)
{
    if (validateForm && !validateForm())
        co_return false;
    QPointer<TeamCreateViewModel> self(this);
    const std::optional<Team> team = co_await createTeam(name);
    if (!self || !team)
        co_return false;
    openDetail(*team);
    co_return true;
}

QCoro::Task<std::optional<Team>> TeamCreateViewModel::createTeam(QString name)
{
    QPointer<TeamCreateViewModel> self(this);
    errors_.reset();
    const auto response = co_await TeamServices::createTeam(name);
    if (!self)
        co_return std::nullopt;
    if (response.hasError) {
        qCDebug(lcTeam).noquote() << "Team not created" << response.detail;
        const auto nameError = response.errors.constFind(QStringLiteral("name"));
        errors_ = TeamCreateErrors{nameError == response.errors.constEnd()
                                       ? std::nullopt
                                       : std::optional<QString>(*nameError)};
        if (!errors_->name)
            locator().get<Notifications>()->showErrorToast(response.detail,
                                                           Notifications::errorDuration);
        emit changed();
        co_return std::nullopt;
    }
    if (teamProvider_.teams()) {
        teamProvider_.addTeam(*response.data);
        locator().get<Notifications>()->showToast(
            QStringLiteral("New team ") + name.trimmed() + QStringLiteral(" created"), {},
            Notifications::Kind::information, Notifications::defaultDuration);
    }
    co_return *response.data;
}
