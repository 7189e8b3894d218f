/*
 * Supplies the developer-account steps of the load and save that the base class runs. buildRows
 * makes one check box for each account the user manages, and rows_ keeps the order of the boxes,
 * so a row number leads back to its account in send and accepted. A save collects its result in
 * working_, which tellDetail hands over.
 */
#include "team/view_models/team_manage_accounts_view_model.h"

#include "apple_development/provider/apple_provider.h"
#include "commons/forms/check_box_controller.h"
#include "commons/forms/check_box_list_view_controller.h"
#include "l10n/l10n.h"
#include "team/services/team_services.h"
#include "team/view_models/team_detail_view_model.h"
#include "user/provider/user_provider.h"

#include <algorithm>

namespace {

// The result points into records and is null when the key is absent, so it must not be kept past a
// change to that list.
template <class Record> const Record* byKey(const QList<Record>& records, const QString& key)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&key](const Record& record) { return record.key == key; });
    return found == records.end() ? nullptr : &*found;
}

} // namespace

TeamManageAccountsViewModel::TeamManageAccountsViewModel(AppleProvider& appleProvider,
                                                         TeamDetailViewModel* teamDetail,
                                                         QObject* parent)
    : TeamManageViewModel(
          teamDetail,
          QStringLiteral("An error has occured during the fetch of the developer accounts"), parent)
    , appleProvider_(appleProvider)
{
    // follow calls tryInit at once, which needs the buildRows override and appleProvider_; both
    // are in place only in this constructor's body, not in the base constructor.
    follow(connect(&appleProvider, &AppleProvider::changed, this,
                   &TeamManageAccountsViewModel::tryInit));
}

QList<DeveloperAccount> TeamManageAccountsViewModel::accountsUserCanManage() const
{
    const std::optional<QString> username = teamDetail_ ? teamDetail_->username() : std::nullopt;
    QList<DeveloperAccount> manageable;
    for (const DeveloperAccount& account :
         appleProvider_.developerAccounts().value_or(QList<DeveloperAccount>())) {
        // Without a user name no account matches, so the list is empty rather than unfiltered.
        if (username && account.manager == *username)
            manageable.append(account);
    }
    return manageable;
}

bool TeamManageAccountsViewModel::buildRows()
{
    // False means not ready, and tryInit runs again at the provider's next change. A list that is
    // present but empty still builds, with no rows.
    if (!appleProvider_.developerAccounts())
        return false;
    selectedAccounts_ = teamDetail_->team().appleDeveloperAccounts;
    rows_ = accountsUserCanManage();
    QStringList names;
    QList<CheckBoxController*> boxes;
    for (const DeveloperAccount& account : std::as_const(rows_)) {
        boxes.append(new CheckBoxController(byKey(selectedAccounts_, account.key) != nullptr));
        names.append(account.name);
    }
    setRows(names, new CheckBoxListViewController(boxes));
    return true;
}

bool TeamManageAccountsViewModel::sharedListFailed() const
{
    return !appleProvider_.loading() && !appleProvider_.developerAccounts();
}

QCoro::Task<bool> TeamManageAccountsViewModel::onSaveAccountsListSubmit()
{
    return save(L10n().teamDetailUpdateAccountsListModalSuccess());
}

void TeamManageAccountsViewModel::startWorking()
{
    // Starts from the detail's present team, not from selectedAccounts_, which dates from when the
    // rows were built.
    working_ = teamDetail_->team().appleDeveloperAccounts;
}

QCoro::Task<APIResponse<QList<Team>>> TeamManageAccountsViewModel::send(int row, bool ticked,
                                                                        Team team)
{
    const DeveloperAccount account = rows_[row];
    return ticked ? TeamServices::linkDeveloperAccount(account, team)
                  : TeamServices::unlinkDeveloperAccount(account, team);
}

void TeamManageAccountsViewModel::accepted(int row, bool ticked, const QList<Team>& teams)
{
    const DeveloperAccount& account = rows_[row];
    if (!ticked) {
        working_.removeIf([&](const DeveloperAccount& held) { return held.key == account.key; });
        return;
    }
    // If the answer includes this team, its account list replaces working_. Otherwise the account
    // is added unless held: from a, b, accepting c gives a, b, c, while accepting b changes
    // nothing.
    if (const Team* team = byKey(teams, teamDetail_->team().key))
        working_ = team->appleDeveloperAccounts;
    else if (!byKey(working_, account.key))
        working_.append(account);
}

void TeamManageAccountsViewModel::tellDetail()
{
    teamDetail_->updateAccounts(working_);
}
