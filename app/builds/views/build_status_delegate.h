#pragma once

#include "commons/controls/data_cell_delegate.h"

// Draws a status cell of the builds table: the status text on a chip filled
// with the status colour, as wide as its text, never cut.
class BuildStatusDelegate : public DataCellDelegate {
    Q_OBJECT
public:
    using DataCellDelegate::DataCellDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int leastWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
