#pragma once

#include "commons/utils/record_table_model.h"
#include "team/models/team.h"

// The teams table: key, name and manager ("/" without one), every team on one page.
class TeamsTableModel : public RecordTableModel<Team> {
public:
    explicit TeamsTableModel(QObject* parent = nullptr);
};
