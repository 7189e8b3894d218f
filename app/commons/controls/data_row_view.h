#pragma once

#include "commons/controls/custom_data_row.h"

#include <QList>
#include <QPoint>
#include <QWidget>

// The view of one table row (or of the heading row): places its cells in the
// columns the table gives, draws the row's divider and, for a row with a tap
// action, the highlight over the whole row. A click anywhere in the row that is
// not a text selection drag runs the tap action, and so does Enter or Space on
// the row when it has the keyboard focus.
class DataRowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 50;

    enum class Kind { data, heading };
    enum class Divider { none, above, below };

    // A column's space in the row: x and width of the area the cell is centred in.
    struct ColumnSpan {
        int x = 0;
        int width = 0;
    };

    explicit DataRowView(CustomDataRow row, Kind kind = Kind::data, QWidget* parent = nullptr);

    int cellCount() const { return cells_.size(); }
    QList<QWidget*> cells() const { return cells_; }
    bool isHeading() const { return kind_ == Kind::heading; }
    // Width the cell of the column needs, 0 for an empty cell.
    int naturalCellWidth(int column) const;
    // The width a cell needs at least: none for a text cut to fit, its whole
    // width for anything else (a status chip).
    int leastCellWidth(int column) const;
    bool isTappable() const { return static_cast<bool>(onTap_); }
    bool isHighlighted() const { return hovered_ || pressed_ || hasFocus(); }
    // Runs the row's tap action, if it has one.
    void activate();

    void setColumns(const QList<ColumnSpan>& columns);
    void setDivider(Divider divider, int thickness);

signals:
    // A cell asked for a new size; the table recomputes its columns.
    void cellSizeChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void watch(QObject* object);
    void placeCells();
    void setPressed(bool pressed);

    QList<QWidget*> cells_;
    std::function<void()> onTap_;
    Kind kind_;
    QList<ColumnSpan> columns_;
    Divider divider_ = Divider::none;
    int dividerThickness_ = 0;
    bool hovered_ = false;
    bool pressed_ = false;
    QPoint pressPosition_;
};
