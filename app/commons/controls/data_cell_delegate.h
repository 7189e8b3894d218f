#pragma once

#include <QStyledItemDelegate>

class CustomDataTable;

// Draws a cell of a CustomDataTable: its text centred in its column's area,
// cut with an ellipsis when longer than the column, whole in its tooltip.
// A cell that holds a widget (a row's delete button) is as wide as the
// widget, which is centred in the area.
class DataCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The width the cell needs at least: none for a text that can be cut.
    virtual int leastWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    static const CustomDataTable* tableOf(const QStyleOptionViewItem& option);
    static QWidget* cellWidget(const QStyleOptionViewItem& option, const QModelIndex& index);
    // Draws a cell text centred in the area, cut to its width.
    static void paintText(QPainter* painter, const QRect& area, const QString& text);
    // Where a content of this size goes: centred in the cell's area, at most as wide.
    static QRect centred(const QStyleOptionViewItem& option, const QModelIndex& index, QSize size);
};
