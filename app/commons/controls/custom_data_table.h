#pragma once

#include <QTableView>
#include <functional>
#include <optional>

class PagedTableModel;

// The styled table of the kit over a PagedTableModel: a heading row on a
// rounded band, rows 50 high with dividers, columns as wide as their content
// (extra width shared evenly, long texts cut to fit, sideways scrolling only
// when what cannot be cut does not fit). It is as high as its rows, and a
// paged model's last page keeps the height of a full one. When its rows open
// something, a row is highlighted under the pointer and as the current row;
// a click, Enter or Space opens it and the arrows move between rows.
class CustomDataTable : public QTableView {
    Q_OBJECT
public:
    static constexpr int bandHeight = 50;
    static constexpr int headingHeight = 50;
    static constexpr int edgeMargin = 10;
    static constexpr int columnSpacing = 56;
    static constexpr int scrollBarThickness = 8;
    static constexpr int pagedDividerThickness = 1;
    static constexpr int plainDividerThickness = 3;

    // A column's content area: x and width of the space its cells are centred in.
    struct ColumnSpan {
        int x = 0;
        int width = 0;
    };
    using CellWidget = std::function<QWidget*(int row)>;

    explicit CustomDataTable(PagedTableModel* model, int dividerThickness,
                             QWidget* parent = nullptr);

    PagedTableModel* pagedModel() const { return model_; }
    // Rows open something: `rowActivated` tells which.
    void setRowsOpen(bool open);
    bool rowsOpen() const { return rowsOpen_; }
    // The widget of a cell of the column on every row shown (a row's delete button).
    void setCellWidgets(int column, CellWidget make);
    // Draws the cells of `column` with `delegate`, and sizes the columns again
    // for it (a status chip is never cut, from the first view on).
    void setCellDelegate(int column, QAbstractItemDelegate* delegate);

    QList<ColumnSpan> columnSpans() const { return spans_; }
    bool isScrollable() const;
    // Where a cell's content goes: its column's area on the row's 50-pixel band.
    QRect contentRect(const QModelIndex& index) const;
    // The band of a row in viewport coordinates, without its divider.
    QRect bandOf(int row) const;
    // The row under the pointer, pressed or current, drawn highlighted.
    bool isHighlighted(int row) const;
    // The row's cells as a reader says them, joined with commas.
    QString rowText(int row) const;

    // Opens the row: tells `rowActivated`, when rows open something.
    void activateRow(int row);
    // Makes the row the current one and gives the table the keyboard focus,
    // marked on that row (also in a table whose rows open nothing).
    void focusRow(int row);

signals:
    void rowActivated(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool dividerAbove() const;
    void relayout();
    void layoutColumns();
    void placeRows();
    void updateHeight();
    void makeCellWidgets();
    QList<int> naturalWidths() const;
    QList<int> leastWidths() const;
    // The widths the cells of each column ask for, measured once per change of
    // the rows: an unpaged list measures every cell, and a resize measures none.
    struct CellWidths {
        QList<int> least;
        QList<int> natural;
    };
    const CellWidths& cellWidths();
    static QList<int> fittedWidths(QList<int> natural, const QList<int>& least, int available);
    int marginBefore(int column) const;
    int marginAfter(int column) const;
    void setHovered(int row);
    void setPressed(int row);

    PagedTableModel* model_;
    int thickness_;
    QList<ColumnSpan> spans_;
    std::optional<CellWidths> cellWidths_;
    QHash<int, CellWidget> cellWidgets_;
    bool rowsOpen_ = false;
    int hovered_ = -1;
    // The row whose cell control had the focus when the rows were replaced
    // (its delete button, say): the focus stays on that row.
    int focusedCellRow_ = -1;
    int pressed_ = -1;
    QPoint pressPosition_;
};
