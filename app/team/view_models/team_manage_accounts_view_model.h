/*
 * Declares the developer-account variant of the manage dialog's state, which plugs its rows,
 * requests and bookkeeping into the base class's load and save.
 */
#pragma once

#include "team/view_models/team_manage_view_model.h"

class AppleProvider;

// State of the manage-developer-accounts dialog.
class TeamManageAccountsViewModel : public TeamManageViewModel {
    Q_OBJECT
public:
    TeamManageAccountsViewModel(AppleProvider& appleProvider, TeamDetailViewModel* teamDetail,
                                QObject* parent = nullptr);

    // The shared developer accounts the signed-in user manages.
    QList<DeveloperAccount> accountsUserCanManage() const;
    const QList<DeveloperAccount>& rowItems() const { return rows_; }

    QCoro::Task<bool> onSaveAccountsListSubmit();

protected:
    bool buildRows() override;
    bool sharedListFailed() const override;
    void startWorking() override;
    QCoro::Task<APIResponse<QList<Team>>> send(int row, bool ticked, Team team) override;
    void accepted(int row, bool ticked, const QList<Team>& teams) override;
    void tellDetail() override;

private:
    // Held by reference, so the provider must outlive this object.
    AppleProvider& appleProvider_;
    QList<DeveloperAccount> selectedAccounts_;
    // Entry n belongs to check box n; the order must not change once the boxes exist.
    QList<DeveloperAccount> rows_;
    // The account list as a save in progress leaves it.
    QList<DeveloperAccount> working_;
};
