#pragma once

#include "commons/utils/record_table_model.h"

// The members of a team by user name, every member on one page; the
// manager's cell is marked. A second heading adds a column of actions.
class TeamMembersTableModel : public RecordTableModel<QString> {
public:
    explicit TeamMembersTableModel(QStringList headings, QObject* parent = nullptr);

    // Shows other members; the same ones leave the table as it is.
    void setMembers(QStringList members, QString manager);
    bool isManager(const QString& member) const { return member == manager_; }

protected:
    QVariant cellData(int record, int column, int role) const override;

private:
    QString manager_;
};
