#pragma once

#include "team/view_models/team_manage_view_model.h"

class ApplicationsProvider;

// State of the manage-applications dialog. Applications reached through one of
// the team's developer accounts are ticked and locked.
class TeamManageApplicationsViewModel : public TeamManageViewModel {
    Q_OBJECT
public:
    TeamManageApplicationsViewModel(ApplicationsProvider& applicationsProvider,
                                    TeamDetailViewModel* teamDetail, QObject* parent = nullptr);

    // The shared applications whose account the signed-in user manages.
    QList<Application> applicationsUserCanManage() const;
    const QList<Application>& rowItems() const { return rows_; }

    QCoro::Task<bool> onSaveApplicationListSubmit();

protected:
    bool buildRows() override;
    bool sharedListFailed() const override;
    void startWorking() override;
    QCoro::Task<APIResponse<QList<Team>>> send(int row, bool ticked, Team team) override;
    void accepted(int row, bool ticked, const QList<Team>& teams) override;
    void tellDetail() override;

private:
    ApplicationsProvider& applicationsProvider_;
    QList<Application> selectedApplications_;
    QList<Application> rows_;
    QList<Application> working_;
};
