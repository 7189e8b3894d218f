#pragma once

#include "commons/controls/base_tab_view.h"
#include "team/models/team.h"

class ApplicationsTableModel;
class DeveloperAccountsTableModel;
class QLabel;
class TeamDetailViewModel;
class TeamMembersTableModel;

// One team: its header, members, applications and developer accounts, with
// the manager's controls for the manager only. Its blocks are made once the
// team is fetched and follow the team in place.
class TeamDetailView : public BaseTabView {
    Q_OBJECT
public:
    explicit TeamDetailView(const Team& team, QWidget* parent = nullptr);

    TeamDetailViewModel* viewModel() const { return viewModel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TeamDetailView(TeamDetailViewModel* viewModel, QWidget* body, QWidget* state, QWidget* parent);
    void showState();
    void build();
    void showTeam();
    void showApplications();
    void showAccounts();
    void fitMembers();
    QWidget* header();
    QWidget* members();
    QWidget* applications();
    QWidget* accounts();
    void confirmDeleteTeam();
    void confirmRemoveMember(const QString& username);
    void openAddMemberDialog();

    TeamDetailViewModel* viewModel_;
    QWidget* body_;
    QWidget* stateArea_;
    // The blocks, and whether they hold the manager's controls.
    QWidget* blocks_ = nullptr;
    bool managerControls_ = false;
    QLabel* name_ = nullptr;
    QLabel* manager_ = nullptr;
    QWidget* members_ = nullptr;
    TeamMembersTableModel* membersModel_ = nullptr;
    ApplicationsTableModel* applicationsModel_ = nullptr;
    QWidget* applicationsTable_ = nullptr;
    QLabel* noApplications_ = nullptr;
    DeveloperAccountsTableModel* accountsModel_ = nullptr;
    QWidget* accountsTable_ = nullptr;
    QLabel* noAccounts_ = nullptr;
};
