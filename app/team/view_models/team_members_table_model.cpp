/*
 * Lists a team's members one per row, with the user name itself as the record, and marks the
 * manager's cell.
 */
#include "team/view_models/team_members_table_model.h"

TeamMembersTableModel::TeamMembersTableModel(QStringList headings, QObject* parent)
    : RecordTableModel(std::move(headings), {[](const QString& member) { return member; }}, 0,
                       parent)
{
}

void TeamMembersTableModel::setMembers(QStringList members, QString manager)
{
    if (members == records() && manager == manager_)
        return;
    // Stored before the records are replaced, so cells read during that update already see the new
    // manager.
    manager_ = std::move(manager);
    setRecords(std::move(members));
}

QVariant TeamMembersTableModel::cellData(int record, int column, int role) const
{
    if (role == markedRole)
        return column == 0 && records().at(record) == manager_;
    return RecordTableModel::cellData(record, column, role);
}
