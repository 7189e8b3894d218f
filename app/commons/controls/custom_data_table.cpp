/*
 * Shows a page of a PagedTableModel as full-width row bands that are hovered, pressed, focused and
 * activated as a whole. Model resets and data changes lead to relayout, which measures the cells,
 * shares out the column widths and fixes the widget's height; a resize repeats only the sharing,
 * from cached measurements. paintEvent draws bands, focus mark and dividers first and lets
 * QTableView paint the cells over them. Mouse and keyboard both end in activateRow, which emits
 * rowActivated once setRowsOpen has switched the rows on.
 */
#include "commons/controls/custom_data_table.h"

#include "commons/controls/data_cell_delegate.h"
#include "commons/controls/data_table_heading.h"
#include "commons/controls/focus_mark.h"
#include "commons/utils/paged_table_model.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <numeric>
#include <utility>

namespace {

const QColor hoverColour(255, 255, 255, 0x0F);
const QColor pressedColour(255, 255, 255, 0x1F);
const QColor dividerColour(255, 255, 255, 0x1A);

const QString scrollBarStyle = QStringLiteral(
    "QScrollBar:horizontal { height: 8px; background: rgba(255,255,255,0.06); border: none;"
    " border-radius: 4px; margin: 0; }"
    "QScrollBar::handle:horizontal { background: rgba(255,255,255,0.35); border-radius: 4px;"
    " min-width: 40px; }"
    "QScrollBar::handle:horizontal:hover { background: rgba(255,255,255,0.55); }"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }");

bool isActivationKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

} // namespace

CustomDataTable::CustomDataTable(PagedTableModel* model, int dividerThickness, QWidget* parent)
    : QTableView(parent)
    , model_(model)
    , thickness_(dividerThickness)
{
    setObjectName(QStringLiteral("CustomDataTable"));
    setHorizontalHeader(new DataTableHeading(this));
    setModel(model);
    setItemDelegate(new DataCellDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(0);
    // A row section holds the band and one divider, so positions from the vertical header already
    // include the dividers.
    verticalHeader()->setDefaultSectionSize(bandHeight + thickness_);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only while a button is held and hovering would not
    // show.
    setMouseTracking(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setStyleSheet(scrollBarStyle);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);

    // Has to run before the reset, while the old cell widgets still exist, to note which row holds
    // the focused one; -1 means the focus is elsewhere.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QWidget* focused = QApplication::focusWidget();
        focusedCellRow_ = focused && viewport()->isAncestorOf(focused)
                              ? rowAt(focused->mapTo(viewport(), focused->rect().center()).y())
                              : -1;
    });
    // Connected after setModel, so the view's own reset has already dropped the old cell widgets
    // when new ones are made here.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        hovered_ = -1;
        pressed_ = -1;
        makeCellWidgets();
        relayout();
        const int row = std::exchange(focusedCellRow_, -1);
        // Returns the focus to the same row, or to the last one on a shorter page: row 9 becomes
        // row 3 when 4 rows are left.
        if (row >= 0 && model_->rowCount() > 0)
            focusRow(std::min(row, model_->rowCount() - 1));
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, &CustomDataTable::relayout);
    // The height includes the horizontal scroll bar when there is something to scroll, so a new
    // range means a new height.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &CustomDataTable::updateHeight);
    relayout();
}

// Switches hover, press, focus and activation on together; while closed, the table takes no focus
// by Tab or click.
void CustomDataTable::setRowsOpen(bool open)
{
    rowsOpen_ = open;
    setFocusPolicy(open ? Qt::StrongFocus : Qt::NoFocus);
    if (open)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

// The callback is kept and run again for every row after each model reset, so it must be able to
// build a fresh widget each time.
void CustomDataTable::setCellWidgets(int column, CellWidget make)
{
    cellWidgets_.insert(column, std::move(make));
    makeCellWidgets();
    relayout();
}

// The view does not take ownership of the delegate, so the caller keeps it alive.
void CustomDataTable::setCellDelegate(int column, QAbstractItemDelegate* delegate)
{
    setItemDelegateForColumn(column, delegate);
    relayout();
}

void CustomDataTable::makeCellWidgets()
{
    // A null from the callback leaves that cell to its delegate. setIndexWidget hands the widget
    // to the view and replaces one set earlier for the same cell.
    for (auto it = cellWidgets_.cbegin(); it != cellWidgets_.cend(); ++it)
        for (int row = 0; row < model_->rowCount(); ++row)
            if (QWidget* widget = it.value()(row))
                setIndexWidget(model_->index(row, it.key()), widget);
}

bool CustomDataTable::isScrollable() const
{
    return horizontalScrollBar()->maximum() > 0;
}

// Picks between two layouts: an unpaged table has dividers between rows, none above the first; a
// paged one has a divider below each row, blank ones included.
bool CustomDataTable::dividerAbove() const
{
    return !model_->isPaged();
}

// The row's area without its divider, in viewport coordinates and as wide as all columns together.
// In an unpaged table, rows after the first start with their divider, so with thickness 1 their
// band begins one pixel into the section.
QRect CustomDataTable::bandOf(int row) const
{
    const int top = dividerAbove() && row > 0 ? thickness_ : 0;
    return {-horizontalOffset(), rowViewportPosition(row) + top, horizontalHeader()->length(),
            bandHeight};
}

// Vertically the whole band, horizontally the column without its margins, shifted by the sideways
// scroll.
QRect CustomDataTable::contentRect(const QModelIndex& index) const
{
    const QRect band = bandOf(index.row());
    const ColumnSpan span = spans_.value(index.column());
    return {span.x - horizontalOffset(), band.y(), span.width, bandHeight};
}

bool CustomDataTable::isHighlighted(int row) const
{
    if (!rowsOpen_ || row < 0)
        return false;
    return row == hovered_ || row == pressed_ || (hasFocus() && currentIndex().row() == row);
}

// Columns without text are left out, so "A", "" and "B" read as "A, B".
QString CustomDataTable::rowText(int row) const
{
    QStringList texts;
    for (int column = 0; column < model_->columnCount(); ++column) {
        const QString text = model_->index(row, column).data().toString();
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QStringLiteral(", "));
}

// The cached widths must go first, because layoutColumns reads them, and the height comes last,
// because it depends on whether the columns overflow.
void CustomDataTable::relayout()
{
    cellWidths_.reset();
    // The first unpaged row has no divider above it, so its section is the bare band; bandOf
    // relies on this.
    if (dividerAbove() && model_->rowCount() > 0)
        verticalHeader()->resizeSection(0, bandHeight);
    layoutColumns();
    updateHeight();
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

// Neighbouring columns each give half of columnSpacing to the gap between them; the table's outer
// sides use edgeMargin.
int CustomDataTable::marginBefore(int column) const
{
    return column == 0 ? edgeMargin : columnSpacing / 2;
}

int CustomDataTable::marginAfter(int column) const
{
    return column == model_->columnCount() - 1 ? edgeMargin : columnSpacing / 2;
}

// The width at which nothing is cut: the widest of the heading and the column's cells in the
// model's current rows, plus both margins.
QList<int> CustomDataTable::naturalWidths() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QList<int> widths;
    for (int column = 0; column < model_->columnCount(); ++column) {
        QAbstractItemDelegate* delegate = itemDelegateForColumn(column);
        if (!delegate)
            delegate = itemDelegate();
        int content =
            DataTableHeading::titleWidth(model_->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < model_->rowCount(); ++row)
            content =
                std::max(content, delegate->sizeHint(option, model_->index(row, column)).width());
        widths << marginBefore(column) + content + marginAfter(column);
    }
    return widths;
}

QList<int> CustomDataTable::leastWidths() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QList<int> widths;
    for (int column = 0; column < model_->columnCount(); ++column) {
        // A column delegate of another kind cannot report a least width, so the table's own
        // delegate measures that column instead.
        auto* delegate = qobject_cast<DataCellDelegate*>(itemDelegateForColumn(column));
        if (!delegate)
            delegate = qobject_cast<DataCellDelegate*>(itemDelegate());
        int least =
            DataTableHeading::titleWidth(model_->headerData(column, Qt::Horizontal).toString());
        for (int row = 0; delegate && row < model_->rowCount(); ++row)
            least = std::max(least, delegate->leastWidth(option, model_->index(row, column)));
        widths << marginBefore(column) + least + marginAfter(column);
    }
    return widths;
}

// Measuring visits every cell twice, so the result is kept until relayout drops it; resizing the
// window then costs no new measuring.
const CustomDataTable::CellWidths& CustomDataTable::cellWidths()
{
    if (!cellWidths_)
        cellWidths_ = CellWidths{leastWidths(), naturalWidths()};
    return *cellWidths_;
}

// Natural widths 100, 300, 500 with small least widths and 600 available: the share is 200, so the
// first column keeps 100; the other two then split 500 and get 250 each.
QList<int> CustomDataTable::fittedWidths(QList<int> natural, const QList<int>& least, int available)
{
    // Columns narrower than an even share of what is left keep their width,
    // columns that cannot shrink to it keep their least width; the others
    // share the rest evenly.
    QList<int> open;
    for (int column = 0; column < natural.size(); ++column)
        open.append(column);
    int left = available;
    bool settled = false;
    // Each settled column changes the share of the rest, so passes repeat until one settles
    // nothing. A further pass needs a column removed, which ends the loop.
    while (!settled && !open.isEmpty()) {
        settled = true;
        const int share = left / static_cast<int>(open.size());
        // Walks backwards so that removeAt does not shift the positions still to be visited.
        for (qsizetype at = open.size() - 1; at >= 0; --at) {
            const int column = open.at(at);
            if (natural.at(column) <= share || least.at(column) >= share) {
                natural[column] =
                    natural.at(column) <= share ? natural.at(column) : least.at(column);
                left -= natural.at(column);
                open.removeAt(at);
                settled = false;
            }
        }
    }
    if (open.isEmpty())
        return natural;
    const int share = left / static_cast<int>(open.size());
    for (int column : open)
        natural[column] = std::max(least.at(column), share);
    return natural;
}

void CustomDataTable::layoutColumns()
{
    const int columns = model_->columnCount();
    if (columns == 0)
        return;
    const QList<int>& least = cellWidths().least;
    // Long texts are cut to fit the table's width; it scrolls sideways only
    // when the headings and the cells that cannot be cut do not fit.
    const int body = std::max(viewport()->width(), std::accumulate(least.begin(), least.end(), 0));
    QList<int> widths = cellWidths().natural;
    if (std::accumulate(widths.begin(), widths.end(), 0) > body)
        widths = fittedWidths(widths, least, body);
    const int natural = std::accumulate(widths.begin(), widths.end(), 0);
    // Spare width is spread evenly and the last column takes the remainder: 200 over 3 columns
    // adds 66, 66 and 68.
    const int extra = std::max(0, body - natural);

    spans_.clear();
    int x = 0;
    for (int column = 0; column < columns; ++column) {
        int width = widths.at(column) + extra / columns;
        if (column == columns - 1)
            width += extra % columns;
        spans_.append(
            {x + marginBefore(column), width - marginBefore(column) - marginAfter(column)});
        horizontalHeader()->resizeSection(column, width);
        x += width;
    }
    // Moves the widgets set inside cells to the new column positions.
    updateEditorGeometries();
}

// Fixes the height to fit all rows, since the vertical scroll bar is off. A paged table with 7 of
// 10 rows adds three blank rows, so its height does not jump between pages.
void CustomDataTable::updateHeight()
{
    int height = headingHeight;
    for (int row = 0; row < model_->rowCount(); ++row)
        height += rowHeight(row);
    if (model_->isPaged())
        height += (model_->rowsPerPage() - model_->rowCount()) * (bandHeight + thickness_);
    if (isScrollable())
        height += scrollBarThickness;
    setFixedHeight(height);
}

// The inner scope ends this painter before QTableView opens its own on the same viewport; two
// active painters on one widget are not allowed.
void CustomDataTable::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const int width = horizontalHeader()->length();
        const int rows = model_->rowCount();
        for (int row = 0; row < rows; ++row) {
            const QRect band = bandOf(row);
            // Widened by the divider on both sides, because a divider lies outside its band and
            // may be the only part needing a repaint.
            if (!event->rect().intersects(band.adjusted(0, -thickness_, 0, thickness_)))
                continue;
            if (isHighlighted(row)) {
                QPainterPath path;
                path.addRoundedRect(QRectF(band).adjusted(0, 2, 0, -2), 8, 8);
                painter.fillPath(path, row == pressed_ ? pressedColour : hoverColour);
            }
            // The row the keyboard is on carries the kit's focus mark.
            if (FocusMark::shown(*this) && currentIndex().row() == row)
                FocusMark::paintRounded(painter, QRectF(band).adjusted(1, 2, -1, -2), 8);
            if (!dividerAbove())
                painter.fillRect(QRect(band.x(), band.bottom() + 1, width, thickness_),
                                 dividerColour);
            else if (row > 0)
                painter.fillRect(QRect(band.x(), band.top() - thickness_, width, thickness_),
                                 dividerColour);
        }
        if (model_->isPaged()) {
            // The blank rows that keep the last page as high as a full one.
            int top = rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
            for (int blank = rows; blank < model_->rowsPerPage(); ++blank) {
                painter.fillRect(QRect(-horizontalOffset(), top + bandHeight, width, thickness_),
                                 dividerColour);
                top += bandHeight + thickness_;
            }
        }
    }
    QTableView::paintEvent(event);
}

// With open rows and a current row, Return, Enter and Space are consumed here; other keys, such as
// the arrows, go to the base class.
void CustomDataTable::keyPressEvent(QKeyEvent* event)
{
    if (rowsOpen_ && isActivationKey(event->key()) && currentIndex().isValid()) {
        activateRow(currentIndex().row());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CustomDataTable::mousePressEvent(QMouseEvent* event)
{
    if (rowsOpen_ && event->button() == Qt::LeftButton) {
        pressPosition_ = event->globalPosition().toPoint();
        setPressed(rowAt(event->position().toPoint().y()));
    }
    QTableView::mousePressEvent(event);
}

void CustomDataTable::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint position = event->globalPosition().toPoint();
    const int row = rowAt(event->position().toPoint().y());
    // Must be worked out before setPressed clears the pressed row. A click needs the left button,
    // the same row at both ends and less movement than a drag.
    const bool click =
        rowsOpen_ && pressed_ >= 0 && row == pressed_ && event->button() == Qt::LeftButton &&
        (position - pressPosition_).manhattanLength() < QApplication::startDragDistance();
    setPressed(-1);
    QTableView::mouseReleaseEvent(event);
    // Comes last, so the press state is already cleared if a listener resets the model.
    if (click)
        activateRow(row);
}

bool CustomDataTable::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        setHovered(rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y()));
        break;
    case QEvent::Leave:
        setHovered(-1);
        setPressed(-1);
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

// Only the sharing of widths depends on the table's size, so the cached measurements stay in use.
void CustomDataTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutColumns();
}

void CustomDataTable::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The table's own reader event would name a cell by the standard table
    // layout; this table reads as its rows.
    QAbstractItemView::currentChanged(current, previous);
    // The highlight spans the whole row, so repainting just the two cells that changed would leave
    // parts of it behind.
    viewport()->update();
    if (QAccessible::isActive() && hasFocus() && current.isValid()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        // Rows are numbered from 1 as accessible children, so row 0 is child 1.
        focus.setChild(current.row() + 1);
        QAccessible::updateAccessibility(&focus);
    }
}

void CustomDataTable::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // Gives the keyboard a row to start from; an earlier current row is kept when the focus
    // returns.
    if (rowsOpen_ && !currentIndex().isValid() && model_->rowCount() > 0)
        setCurrentIndex(model_->index(0, 0));
    viewport()->update();
}

void CustomDataTable::setHovered(int row)
{
    if (hovered_ == row)
        return;
    hovered_ = row;
    // The row is tracked even while rows are closed, but then nothing drawn depends on it.
    if (rowsOpen_)
        viewport()->update();
}

void CustomDataTable::setPressed(int row)
{
    if (pressed_ == row)
        return;
    pressed_ = row;
    viewport()->update();
}

void CustomDataTable::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void CustomDataTable::focusRow(int row)
{
    // Set before the focus, otherwise focusInEvent would find no current row and could choose row
    // 0.
    setCurrentIndex(model_->index(row, 0));
    setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void CustomDataTable::activateRow(int row)
{
    // rowAt gives -1 below the last row, and the model may have shrunk, so the row is checked here
    // for every caller.
    if (rowsOpen_ && row >= 0 && row < model_->rowCount())
        emit rowActivated(row);
}
