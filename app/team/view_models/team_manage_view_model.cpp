/*
 * Runs the loading and saving common to the manage dialogs, while subclasses supply the rows, the
 * requests and the bookkeeping. Loading is retried at each change of the shared list until the
 * rows can be built, then stops listening. Saving sends the changed rows one after another and
 * passes the accepted ones to the detail.
 */
#include "team/view_models/team_manage_view_model.h"

#include "commons/forms/check_box_controller.h"
#include "commons/forms/check_box_list_view_controller.h"
#include "locator.h"
#include "platform/notifications.h"
#include "team/team_logging.h"
#include "team/view_models/team_detail_view_model.h"

TeamManageViewModel::TeamManageViewModel(TeamDetailViewModel* teamDetail, QString loadErrorText,
                                         QObject* parent)
    : QObject(parent)
    , teamDetail_(teamDetail)
    , loadErrorText_(std::move(loadErrorText))
{
}

void TeamManageViewModel::follow(QMetaObject::Connection sharedListChanged)
{
    // Stored before the first try, because a try that succeeds disconnects it.
    sharedListChanged_ = sharedListChanged;
    tryInit();
}

void TeamManageViewModel::tryInit()
{
    if (!isLoading_ || !teamDetail_)
        return;
    if (!buildRows()) {
        const bool failed = sharedListFailed();
        // Notifies only when the failure state flips: two failures in a row emit once, and a new
        // fetch that clears the error emits again.
        if (failed != loadError_.has_value()) {
            loadError_ = failed ? std::optional(loadErrorText_) : std::nullopt;
            emit changed();
        }
        return;
    }
    disconnect(sharedListChanged_);
    loadError_.reset();
    setLoading(false);
}

void TeamManageViewModel::setLoading(bool loading)
{
    isLoading_ = loading;
    emit changed();
}

void TeamManageViewModel::setRows(QStringList names, CheckBoxListViewController* controller)
{
    rowNames_ = std::move(names);
    controller_ = controller;
    controller_->setParent(this);
}

QCoro::Task<bool> TeamManageViewModel::save(QString successText)
{
    QPointer<TeamManageViewModel> self(this);
    if (!controller_ || !teamDetail_)
        co_return false;
    // Old row errors must go first, since hasErrors after the loop is read as the outcome of this
    // save.
    for (int row = 0; row < controller_->rowErrors().size(); ++row)
        controller_->setRowError(row, std::nullopt);
    startWorking();
    // Which rows are sent is fixed here; the tick itself is read when the row's turn comes.
    const QList<bool> hasChanged = controller_->controllersHasChanged();
    bool anyAccepted = false;
    for (int row = 0; row < hasChanged.size(); ++row) {
        if (!hasChanged[row])
            continue;
        CheckBoxController* box = controller_->controllers()[row];
        const bool ticked = box->value().value_or(false);
        const Team team = teamDetail_->team();
        const auto response = co_await send(row, ticked, team);
        if (!self || !teamDetail_)
            co_return false;
        if (response.hasError && response.errors.contains(QStringLiteral("non_field_errors"))) {
            controller_->setRowError(row,
                                     response.errors.value(QStringLiteral("non_field_errors")));
            continue;
        }
        // Unlike a row error, which lets later rows go out, this ends the save. Rows already
        // accepted stand at the service, so the detail still learns of them.
        if (response.hasError) {
            qCDebug(lcTeam).noquote() << "Team links not saved" << response.detail;
            locator().get<Notifications>()->showErrorToast(response.detail,
                                                           Notifications::errorDuration);
            if (anyAccepted)
                tellDetail();
            emit changed();
            co_return false;
        }
        accepted(row, ticked, *response.data);
        // Done at the service: a second Save sends only what still differs.
        box->acceptValue();
        anyAccepted = true;
    }
    // If rows 0 and 2 are accepted and row 1 gets a row error, the detail receives both changes,
    // yet the result is false.
    if (controller_->hasErrors()) {
        if (anyAccepted)
            tellDetail();
        emit changed();
        co_return false;
    }
    locator().get<Notifications>()->showToast(successText, {}, Notifications::Kind::information,
                                              Notifications::defaultDuration);
    tellDetail();
    co_return true;
}
