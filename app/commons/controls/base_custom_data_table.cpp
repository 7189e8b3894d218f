/*
 * Lines up a heading and the rows it is handed in shared columns, inside a scroll area that has
 * only a horizontal bar. New rows, another spacing, a changed cell size or a resized body lead to
 * layoutColumns, which turns natural and least widths into one list of spans and gives it to the
 * heading and the rows. With the vertical bar switched off, updateHeight has to make the area tall
 * enough for its content, so it must run after a change of rows, dividers or scroll bar range.
 */
#include "commons/controls/base_custom_data_table.h"

#include "commons/controls/data_cell_text.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <numeric>

namespace {
const QString scrollBarStyle = QStringLiteral(
    "QScrollBar:horizontal { height: 8px; background: rgba(255,255,255,0.06); border: none;"
    " border-radius: 4px; margin: 0; }"
    "QScrollBar::handle:horizontal { background: rgba(255,255,255,0.35); border-radius: 4px;"
    " min-width: 40px; }"
    "QScrollBar::handle:horizontal:hover { background: rgba(255,255,255,0.55); }"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }");
} // namespace

BaseCustomDataTable::BaseCustomDataTable(const QStringList& columns, QWidget* parent)
    : QWidget(parent)
    , columnCount_(columns.size())
    , scrollArea_(new QScrollArea(this))
    , body_(new QWidget)
{
    setObjectName(QStringLiteral("BaseCustomDataTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea_);

    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setFocusPolicy(Qt::NoFocus);
    scrollArea_->setWidgetResizable(true);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->horizontalScrollBar()->setStyleSheet(scrollBarStyle);
    scrollArea_->viewport()->setAutoFillBackground(false);
    body_->setAutoFillBackground(false);
    scrollArea_->setWidget(body_);
    // The bar takes height of its own, so the height is worked out again when its range changes.
    connect(scrollArea_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            &BaseCustomDataTable::updateHeight);

    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->setAlignment(Qt::AlignTop);

    CustomDataRow headingRow;
    for (const QString& column : columns)
        headingRow.cells.append(CustomDataCell{dataHeadingText(column)});
    heading_ = new DataRowView(std::move(headingRow), DataRowView::Kind::heading, body_);
    bodyLayout->addWidget(heading_);
    connect(heading_, &DataRowView::cellSizeChanged, this, &BaseCustomDataTable::scheduleLayout);
    // The body is resized along with the table; watching it lets the columns follow its width.
    body_->installEventFilter(this);
    updateHeight();
}

QScrollBar* BaseCustomDataTable::horizontalScrollBar() const
{
    return scrollArea_->horizontalScrollBar();
}

void BaseCustomDataTable::setRows(const QList<DataRowView*>& rows)
{
    auto* bodyLayout = static_cast<QVBoxLayout*>(body_->layout());
    for (DataRowView* row : std::as_const(rows_)) {
        // A dropped row stays a child of body_, hidden and without a connection to this table,
        // until it is deleted or moved elsewhere.
        if (!rows.contains(row)) {
            bodyLayout->removeWidget(row);
            row->hide();
            disconnect(row, nullptr, this, nullptr);
        }
    }
    for (DataRowView* row : rows) {
        // Taking a row out and adding it again puts a row that was already shown at its new place
        // in the order.
        bodyLayout->removeWidget(row);
        if (row->parentWidget() != body_)
            row->setParent(body_);
        bodyLayout->addWidget(row);
        // Needed because setParent hides a widget, and because an earlier call may have hidden
        // this row.
        row->show();
        // A row kept from the last call is already connected; the unique connection avoids a
        // second one.
        connect(row, &DataRowView::cellSizeChanged, this, &BaseCustomDataTable::scheduleLayout,
                Qt::UniqueConnection);
    }
    rows_ = rows;
    applyDividers();
    layoutColumns();
    updateHeight();
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

QList<DataRowView*> BaseCustomDataTable::visibleRows() const
{
    QList<DataRowView*> shown{heading_};
    for (DataRowView* row : rows_)
        if (!row->isHidden())
            shown << row;
    return shown;
}

void BaseCustomDataTable::setDividers(DividerPlacement placement, int thickness)
{
    placement_ = placement;
    dividerThickness_ = thickness;
    applyDividers();
    updateHeight();
}

void BaseCustomDataTable::setColumnSpacing(int spacing)
{
    columnSpacing_ = spacing;
    layoutColumns();
}

void BaseCustomDataTable::applyDividers()
{
    for (int index = 0; index < rows_.size(); ++index) {
        DataRowView::Divider divider = DataRowView::Divider::below;
        // With three rows this draws two lines, above the second and the third; the other
        // placement draws three, one below each row.
        if (placement_ == DividerPlacement::aboveFromSecondRow)
            divider = index == 0 ? DataRowView::Divider::none : DataRowView::Divider::above;
        rows_.at(index)->setDivider(divider, dividerThickness_);
    }
}

bool BaseCustomDataTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == body_ && event->type() == QEvent::Resize)
        layoutColumns();
    return QWidget::eventFilter(watched, event);
}

void BaseCustomDataTable::scheduleLayout()
{
    // Several cells may report a change in one go; the first starts a zero timer and the others
    // are covered by it. The flag is cleared before the layout runs, so a change reported during
    // the layout schedules another.
    if (layoutPending_)
        return;
    layoutPending_ = true;
    QTimer::singleShot(0, this, [this] {
        layoutPending_ = false;
        layoutColumns();
    });
}

QList<int> BaseCustomDataTable::naturalWidths() const
{
    QList<int> widths(columnCount_, 0);
    for (int column = 0; column < columnCount_; ++column) {
        int content = heading_->naturalCellWidth(column);
        for (const DataRowView* row : rows_)
            content = std::max(content, row->naturalCellWidth(column));
        // The outer edges get edgeMargin and inner edges half the spacing: at the default 56, the
        // first of several columns has 10 before and 28 after its content.
        const int before = column == 0 ? edgeMargin : columnSpacing_ / 2;
        const int after = column == columnCount_ - 1 ? edgeMargin : columnSpacing_ / 2;
        widths[column] = before + content + after;
    }
    return widths;
}

QList<int> BaseCustomDataTable::leastWidths() const
{
    QList<int> widths(columnCount_, 0);
    for (int column = 0; column < columnCount_; ++column) {
        const int before = column == 0 ? edgeMargin : columnSpacing_ / 2;
        const int after = column == columnCount_ - 1 ? edgeMargin : columnSpacing_ / 2;
        // The heading counts with its natural width, so the least width leaves room for the whole
        // heading.
        int least = heading_->naturalCellWidth(column);
        for (const DataRowView* row : rows_)
            least = std::max(least, row->leastCellWidth(column));
        widths[column] = before + least + after;
    }
    return widths;
}

QList<int> BaseCustomDataTable::fittedWidths(QList<int> natural, const QList<int>& least,
                                             int available)
{
    // Columns narrower than an even share of what is left keep their width,
    // columns that cannot shrink to it keep their least width; the others
    // share the rest evenly.
    QList<int> open;
    // Example: natural widths 300, 100, 200, least widths 50 and 400 available. The first share is
    // 133, so the 100 column keeps its width and leaves 300 for two; the next share of 150 settles
    // nothing more, and the result is 150, 100, 150.
    for (int column = 0; column < natural.size(); ++column)
        open.append(column);
    int left = available;
    bool settled = false;
    while (!settled && !open.isEmpty()) {
        settled = true;
        const int share = left / static_cast<int>(open.size());
        // Runs from the end, so removeAt does not shift the positions still to be visited.
        for (qsizetype at = open.size() - 1; at >= 0; --at) {
            const int column = open.at(at);
            if (natural.at(column) <= share || least.at(column) >= share) {
                natural[column] = natural.at(column) <= share ? natural.at(column) : least.at(column);
                left -= natural.at(column);
                open.removeAt(at);
                settled = false;
            }
        }
    }
    if (open.isEmpty())
        return natural;
    // The division rounds down; layoutColumns hands out the few pixels lost here as extra width.
    const int share = left / static_cast<int>(open.size());
    for (int column : open)
        natural[column] = std::max(least.at(column), share);
    return natural;
}

void BaseCustomDataTable::layoutColumns()
{
    // Without columns the division of the extra width below would be by zero.
    if (columnCount_ == 0)
        return;
    const QList<int> least = leastWidths();
    // Long texts are cut to fit the table's width; it scrolls sideways only
    // when the headings and the cells that cannot be cut do not fit.
    body_->setMinimumWidth(std::accumulate(least.begin(), least.end(), 0));
    QList<int> widths = naturalWidths();
    // Read after the minimum is set, since raising the minimum can widen the body at once.
    const int available = body_->width();
    if (std::accumulate(widths.begin(), widths.end(), 0) > available)
        widths = fittedWidths(widths, least, available);
    const int natural = std::accumulate(widths.begin(), widths.end(), 0);
    const int extra = std::max(0, body_->width() - natural);

    spans_.clear();
    int x = 0;
    for (int column = 0; column < columnCount_; ++column) {
        // Example: 11 extra pixels over three columns give 3 to each and the remaining 2 to the
        // last, so the columns fill the body exactly.
        int width = widths.at(column) + extra / columnCount_;
        if (column == columnCount_ - 1)
            width += extra % columnCount_;
        const int before = column == 0 ? edgeMargin : columnSpacing_ / 2;
        const int after = column == columnCount_ - 1 ? edgeMargin : columnSpacing_ / 2;
        // A span covers only the content; the margins are left out, but x still advances by the
        // full width.
        spans_.append({x + before, width - before - after});
        x += width;
    }
    heading_->setColumns(spans_);
    for (DataRowView* row : std::as_const(rows_))
        row->setColumns(spans_);
}

void BaseCustomDataTable::updateHeight()
{
    int height = headingHeight;
    for (const DataRowView* row : std::as_const(rows_))
        height += row->minimumHeight();
    // The bar is needed only when there is something to scroll, which a maximum above 0 shows.
    const bool scrollable = scrollArea_->horizontalScrollBar()->maximum() > 0;
    if (scrollable)
        height += scrollBarThickness;
    scrollArea_->setFixedHeight(height);
}
