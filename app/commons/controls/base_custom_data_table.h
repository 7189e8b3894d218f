#pragma once

#include "commons/controls/data_row_view.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QScrollArea;
class QScrollBar;

// The table core shared by both tables: a heading row and the rows it is given,
// columns as wide as their content (extra width shared evenly), a horizontal
// scroll bar when the content is wider than the space.
class BaseCustomDataTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int headingHeight = 50;
    static constexpr int edgeMargin = 10;
    static constexpr int defaultColumnSpacing = 56;
    static constexpr int scrollBarThickness = 8;

    enum class DividerPlacement { aboveFromSecondRow, belowEveryRow };

    explicit BaseCustomDataTable(const QStringList& columns, QWidget* parent = nullptr);

    // Shows these rows in order. The table reparents them but does not delete
    // them: rows no longer shown are hidden and stay with their owner.
    void setRows(const QList<DataRowView*>& rows);
    void setDividers(DividerPlacement placement, int thickness);
    void setColumnSpacing(int spacing);

    int columnCount() const { return columnCount_; }
    // The heading row and the rows shown, top to bottom.
    QList<DataRowView*> visibleRows() const;
    QList<DataRowView::ColumnSpan> columnSpans() const { return spans_; }
    QScrollBar* horizontalScrollBar() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleLayout();
    void layoutColumns();
    void applyDividers();
    void updateHeight();
    // Per column, with its margins: the widest cell or heading, and the width
    // it needs at least (its heading, and cells that cannot be cut).
    QList<int> naturalWidths() const;
    QList<int> leastWidths() const;
    // Widths that fit `available`, taken from the widest columns first.
    static QList<int> fittedWidths(QList<int> natural, const QList<int>& least, int available);

    int columnCount_;
    QScrollArea* scrollArea_;
    QWidget* body_;
    DataRowView* heading_;
    QList<DataRowView*> rows_;
    QList<DataRowView::ColumnSpan> spans_;
    DividerPlacement placement_ = DividerPlacement::aboveFromSecondRow;
    int dividerThickness_ = 1;
    int columnSpacing_ = defaultColumnSpacing;
    bool layoutPending_ = false;
};
