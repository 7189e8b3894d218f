/*
 * Supplies the application steps of the load and save that the base class runs. An application can
 * belong to the team by a direct link or through a developer account, and only direct links are
 * edited here. Rows show both kinds, with the second kind locked, while working_ follows the
 * direct links alone through a save until the detail receives them.
 */
#include "team/view_models/team_manage_applications_view_model.h"

#include "apple_development/provider/applications_provider.h"
#include "commons/forms/check_box_controller.h"
#include "commons/forms/check_box_list_view_controller.h"
#include "l10n/l10n.h"
#include "team/services/team_services.h"
#include "team/view_models/team_detail_view_model.h"
#include "user/provider/user_provider.h"

#include <algorithm>

namespace {

// Gives a pointer into records, or null when the key is absent; it lasts only while that list
// stays unchanged.
template <class Record> const Record* byKey(const QList<Record>& records, const QString& key)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&key](const Record& record) { return record.key == key; });
    return found == records.end() ? nullptr : &*found;
}

} // namespace

TeamManageApplicationsViewModel::TeamManageApplicationsViewModel(
    ApplicationsProvider& applicationsProvider, TeamDetailViewModel* teamDetail, QObject* parent)
    : TeamManageViewModel(
          teamDetail, QStringLiteral("An error has occured during the fetch of the applications"),
          parent)
    , applicationsProvider_(applicationsProvider)
{
    // Done in this body because follow tries to build the rows at once, and the overrides and the
    // provider reference are not available during base construction.
    follow(connect(&applicationsProvider, &ApplicationsProvider::changed, this,
                   &TeamManageApplicationsViewModel::tryInit));
}

QList<Application> TeamManageApplicationsViewModel::applicationsUserCanManage() const
{
    const std::optional<QString> username = teamDetail_ ? teamDetail_->username() : std::nullopt;
    QList<Application> manageable;
    for (const Application& application :
         applicationsProvider_.applications().value_or(QList<Application>())) {
        // An application without an account has no manager to compare with, so it is left out, as
        // is everything when there is no user name.
        if (username && application.account && application.account->manager == *username)
            manageable.append(application);
    }
    return manageable;
}

bool TeamManageApplicationsViewModel::buildRows()
{
    if (!applicationsProvider_.applications())
        return false;
    // Covers both kinds of link and decides the tick; the account list below decides the lock.
    selectedApplications_ = teamDetail_->applications();
    const QList<Application>& throughAccounts = teamDetail_->accountApplications();
    rows_ = applicationsUserCanManage();
    QStringList names;
    QList<CheckBoxController*> boxes;
    for (const Application& application : std::as_const(rows_)) {
        const Application* reached = byKey(throughAccounts, application.key);
        std::optional<QString> lockMessage;
        if (reached && reached->account) {
            lockMessage = L10n().teamDetailUpdateApplicationsCheckboxLockedMessage(
                reached->account->toString());
        }
        // Say a is reached through an account, b is linked directly and c is neither: a is ticked
        // and locked, b is ticked and free, c is unticked and free.
        boxes.append(
            new CheckBoxController(byKey(selectedApplications_, application.key) != nullptr,
                                   reached != nullptr, lockMessage));
        names.append(application.name);
    }
    setRows(names, new CheckBoxListViewController(boxes));
    return true;
}

bool TeamManageApplicationsViewModel::sharedListFailed() const
{
    // No list while nothing is loading means the fetch ended without a result.
    return !applicationsProvider_.loading() && !applicationsProvider_.applications();
}

QCoro::Task<bool> TeamManageApplicationsViewModel::onSaveApplicationListSubmit()
{
    return save(L10n().teamDetailUpdateApplicationsListModalSuccess());
}

void TeamManageApplicationsViewModel::startWorking()
{
    // Takes the direct links, not applications(); otherwise those reached through accounts would
    // be written back to the team as direct links.
    working_ = teamDetail_->team().applications;
}

QCoro::Task<APIResponse<QList<Team>>> TeamManageApplicationsViewModel::send(int row, bool ticked,
                                                                            Team team)
{
    const Application application = rows_[row];
    return ticked ? TeamServices::linkApplication(application, team)
                  : TeamServices::unlinkApplication(application, team);
}

void TeamManageApplicationsViewModel::accepted(int row, bool ticked, const QList<Team>& teams)
{
    const Application& application = rows_[row];
    if (!ticked) {
        // After an unlink the answer is not consulted; the application is dropped by key.
        working_.removeIf([&](const Application& held) { return held.key == application.key; });
        return;
    }
    // The service's own list for this team is preferred. If the team is not in the answer, the
    // application is appended, but not twice.
    if (const Team* team = byKey(teams, teamDetail_->team().key))
        working_ = team->applications;
    else if (!byKey(working_, application.key))
        working_.append(application);
}

void TeamManageApplicationsViewModel::tellDetail()
{
    teamDetail_->updateApplications(working_);
}
