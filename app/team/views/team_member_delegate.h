#pragma once

#include "commons/controls/data_cell_delegate.h"

// Draws a member's cell of a team's members table: the user name, followed
// by a star for the team's manager.
class TeamMemberDelegate : public DataCellDelegate {
    Q_OBJECT
public:
    using DataCellDelegate::DataCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
