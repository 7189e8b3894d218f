#pragma once

#include "commons/controls/base_tab_view.h"
#include "team/models/team.h"
#include "team/view_models/team_list_view_model.h"

class CustomDataTable;
class TeamProvider;

// The Teams section's list: refresh, create, and the teams in one of four
// states (loading, error, empty, table), updated whenever the list changes; a
// row opens its team.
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
    CustomDataTable* table_ = nullptr;
    QWidget* state_ = nullptr;
};
