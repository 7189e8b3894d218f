/*
 * Turns each team into one row through three getters, given in the order of the headings.
 */
#include "team/view_models/teams_table_model.h"

#include "l10n/l10n.h"

TeamsTableModel::TeamsTableModel(QObject* parent)
    : RecordTableModel({L10n().teamListDataTableKeyColumn(), L10n().teamListDataTableNameColumn(),
                        L10n().teamListDataTableAdminColumn()},
                       {[](const Team& team) { return team.key; },
                        [](const Team& team) { return team.name; },
                        [](const Team& team) {
                            // The manager is optional, so it is tested before its username is
                            // read.
                            return team.manager ? team.manager->username : QStringLiteral("/");
                        }},
                       0, parent)
{
}
