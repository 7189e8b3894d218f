#include "team/view_models/teams_table_model.h"

#include "l10n/l10n.h"
#include "locator.h"

TeamsTableModel::TeamsTableModel(QObject* parent)
    : RecordTableModel({locator().get<L10n>()->teamListDataTableKeyColumn(),
                        locator().get<L10n>()->teamListDataTableNameColumn(),
                        locator().get<L10n>()->teamListDataTableAdminColumn()},
                       {[](const Team& team) { return team.key; },
                        [](const Team& team) { return team.name; },
                        [](const Team& team) {
                            return team.manager ? team.manager->username : QStringLiteral("/");
                        }},
                       0, parent)
{
}
