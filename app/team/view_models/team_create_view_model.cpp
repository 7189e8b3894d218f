/*
 * Checks the typed team name, asks the service to create the team and passes the new team to the
 * caller's callback. createTeam makes the request and yields no team on a refusal or when the view
 * model is gone, which the submit method turns into false. The provider shared with other screens
 * is told before the callback runs.
 */
#include "team/view_models/team_create_view_model.h"

#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/notifications.h"
#include "team/provider/team_provider.h"
#include "team/services/team_services.h"
#include "team/team_logging.h"

#include <QPointer>

TeamCreateViewModel::TeamCreateViewModel(TeamProvider& teamProvider, QObject* parent)
    : QObject(parent)
    , name(new TextEditingController({}, this))
    , checks(new InputChecks(this))
    , teamProvider_(teamProvider)
{
    checks->add(name, InputChecks::required(L10n().teamListCreateFormNameValidator()));
    connect(checks, &InputChecks::changed, this, &TeamCreateViewModel::changed);
}

QCoro::Task<bool>
TeamCreateViewModel::onCreateTeamSubmit(std::function<void(const Team&)> openDetail)
{
    if (!checks->checkAll())
        co_return false;
    // The pointer turns null if the view model is destroyed during the request; the callback is
    // then not called.
    QPointer<TeamCreateViewModel> self(this);
    const std::optional<Team> team = co_await createTeam(name->text());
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
        // Only an entry under name belongs to the input. If name holds "taken", errors_ carries
        // "taken" and no toast appears; without that entry errors_ is set with an empty name and
        // the toast shows the response's text.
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
    // Without a list in the provider there is nothing to add to, so the addition and the toast are
    // skipped; the team is returned either way.
    if (teamProvider_.teams()) {
        teamProvider_.addTeam(*response.data);
        locator().get<Notifications>()->showToast(
            QStringLiteral("New team ") + name.trimmed() + QStringLiteral(" created"), {},
            Notifications::Kind::information, Notifications::defaultDuration);
    }
    co_return *response.data;
}
