/*
 * Checks the typed user name, sends it to the service and hands the team that comes back to the
 * detail view model. Submitting goes through the checks first, and a request is made only when
 * they pass. A refusal is kept in errors_ for the dialog, while success leaves through setTeam on
 * the detail.
 */
#include "team/view_models/team_add_member_view_model.h"

#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/notifications.h"
#include "team/services/team_services.h"
#include "team/team_logging.h"
#include "team/view_models/team_detail_view_model.h"

TeamAddMemberViewModel::TeamAddMemberViewModel(TeamDetailViewModel* detail, QObject* parent)
    : QObject(parent)
    , username(new TextEditingController({}, this))
    , checks(new InputChecks(this))
    , detail_(detail)
{
    checks->add(username, InputChecks::required(L10n().teamDetailAddMemberFormNameValidator()));
    connect(checks, &InputChecks::changed, this, &TeamAddMemberViewModel::changed);
}

QCoro::Task<bool> TeamAddMemberViewModel::onAddMemberSubmit()
{
    if (!checks->checkAll())
        co_return false;
    co_return co_await addMember(username->text());
}

QCoro::Task<bool> TeamAddMemberViewModel::addMember(QString username)
{
    // This object or the detail may be destroyed while the request is pending, so both are tested
    // again after the await, before a member is touched.
    QPointer<TeamAddMemberViewModel> self(this);
    if (!detail_)
        co_return false;
    errors_.reset();
    const Team team = detail_->team();
    const auto response = co_await TeamServices::addMemberToTeam(team, username);
    if (!self || !detail_)
        co_return false;
    if (response.hasError) {
        qCDebug(lcTeam).noquote() << "Member not added" << response.detail;
        // An entry under detail wins over one under name. With neither, message is empty and the
        // toast shows the response's own text instead.
        std::optional<QString> message = response.errors.value(QStringLiteral("detail"));
        if (!response.errors.contains(QStringLiteral("detail")))
            message = response.errors.contains(QStringLiteral("name"))
                          ? std::optional(response.errors.value(QStringLiteral("name")))
                          : std::nullopt;
        errors_ = TeamAddMemberErrors{message};
        if (!message)
            locator().get<Notifications>()->showErrorToast(response.detail,
                                                           Notifications::errorDuration);
        emit changed();
        co_return false;
    }
    // The name is trimmed for the toast only; the request carried it as given.
    locator().get<Notifications>()->showToast(
        QStringLiteral("Member ") + username.trimmed() + QStringLiteral(" added"), {},
        Notifications::Kind::information, Notifications::defaultDuration);
    detail_->setTeam(*response.data);
    co_return true;
}
