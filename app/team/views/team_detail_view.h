#pragma once

#include "commons/controls/base_tab_view.h"
#include "team/models/team.h"

class TeamDetailViewModel;

// One team: its header, members, applications and developer accounts, with
// the manager's controls for the manager only.
class TeamDetailView : public BaseTabView {
    Q_OBJECT
public:
    explicit TeamDetailView(const Team& team, QWidget* parent = nullptr);

    TeamDetailViewModel* viewModel() const { return viewModel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TeamDetailView(TeamDetailViewModel* viewModel, QWidget* body, QWidget* state, QWidget* parent);
    void redraw();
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
    QWidget* shown_ = nullptr;
    QWidget* members_ = nullptr;
};
