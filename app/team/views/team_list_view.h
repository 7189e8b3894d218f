#pragma once

#include "commons/controls/base_tab_view.h"
#include "team/models/team.h"
#include "team/view_models/team_list_view_model.h"

class TeamProvider;

// The Teams section's list: refresh, create, and the teams in one of four
// states (loading, error, empty, table), redrawn whenever the list changes.
class TeamListView : public BaseTabView {
    Q_OBJECT
public:
    explicit TeamListView(QWidget* parent = nullptr);

    void openCreateDialog();

private:
    TeamListView(TeamProvider& teamProvider, QWidget* body, QWidget* state, QWidget* parent);
    void redraw();
    void openDetail(const Team& team);

    TeamListViewModel viewModel_;
    QWidget* body_;
    QWidget* stateArea_;
    QWidget* shown_ = nullptr;
    QWidget* state_ = nullptr;
};
