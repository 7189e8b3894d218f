/*
 * Presents a CustomDataTable to assistive technology as a tree of table, rows and cells that is
 * built on demand. The table object makes a row or cell when it is first asked for, registers it
 * with QAccessible and keeps its id by position; rows and cells hold only the widget and their
 * coordinates, and reach each other through the table object. Row -1 stands for the heading row,
 * so child 0 of the table is the heading and data row 0 is child 1. A model change drops the kept
 * objects, and isValid() compares a position with the model as it is now.
 */
#include "commons/controls/accessibility/accessible_data_table.h"

#include "commons/controls/custom_data_table.h"
#include "commons/utils/paged_table_model.h"

#include <QHeaderView>

namespace {

// Null when there is no table or when its interface is of another class, so callers test the
// result before going through it.
AccessibleDataTable* owningTable(CustomDataTable* table)
{
    return table ? dynamic_cast<AccessibleDataTable*>(QAccessible::queryAccessibleInterface(table))
                 : nullptr;
}

// The area is in viewport coordinates. Only its corner needs mapping, since moving to screen
// coordinates leaves the size as it is.
QRect onScreen(const CustomDataTable* table, const QRect& area)
{
    return {table->viewport()->mapToGlobal(area.topLeft()), area.size()};
}

QString headingOf(const CustomDataTable* table, int column)
{
    return table->model()->headerData(column, Qt::Horizontal).toString();
}

} // namespace

AccessibleDataTable::AccessibleDataTable(CustomDataTable* table)
    : QAccessibleWidget(table, QAccessible::Table)
{
}

AccessibleDataTable::~AccessibleDataTable()
{
    // The kept objects belong to QAccessible's registry, not to the hashes, so without this they
    // would stay registered after the table's interface is gone.
    forgetChildren();
}

CustomDataTable* AccessibleDataTable::table() const
{
    return static_cast<CustomDataTable*>(widget());
}

// Deleting by id also destroys the object, so a row or cell pointer obtained earlier must not be
// used after this call.
void AccessibleDataTable::forgetChildren()
{
    for (QAccessible::Id id : std::as_const(rows_))
        QAccessible::deleteAccessibleInterface(id);
    for (QAccessible::Id id : std::as_const(cells_))
        QAccessible::deleteAccessibleInterface(id);
    // The ids are dead by now; left in the hashes, they would make rowAt() and cellOf() look up
    // removed objects instead of making new ones.
    rows_.clear();
    cells_.clear();
}

void* AccessibleDataTable::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString AccessibleDataTable::text(QAccessible::Text t) const
{
    // A name set on the widget wins. Otherwise the table is named by its headings, so columns
    // "Name" and "Date" give "Name, Date".
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
        return QAccessibleWidget::text(t);
    QStringList headings;
    for (int column = 0; column < columnCount(); ++column)
        headings << headingOf(table(), column);
    return headings.join(QStringLiteral(", "));
}

int AccessibleDataTable::rowCount() const
{
    return table()->model()->rowCount();
}

int AccessibleDataTable::columnCount() const
{
    return table()->model()->columnCount();
}

int AccessibleDataTable::childCount() const
{
    // The extra child is the heading row: a page of 3 rows has 4 children, and an empty one still
    // has 1.
    return rowCount() + 1;
}

QAccessibleInterface* AccessibleDataTable::child(int index) const
{
    // Child 0 becomes row -1, the heading. An index outside the table needs no check here because
    // rowAt() answers null for it.
    return rowAt(index - 1);
}

int AccessibleDataTable::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || child->role() != QAccessible::Row)
        return -1;
    // Finds the row by comparing pointers with the rows made so far, then undoes the shift of
    // child(): key -1 gives 0, key 2 gives 3.
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it)
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key() + 1;
    return -1;
}

QAccessibleInterface* AccessibleDataTable::focusChild() const
{
    // Focus is reported for a whole row, not for a cell, and only while the table itself has the
    // keyboard focus and a current index.
    if (!table()->hasFocus() || !table()->currentIndex().isValid())
        return nullptr;
    return rowAt(table()->currentIndex().row());
}

QAccessibleInterface* AccessibleDataTable::rowAt(int row) const
{
    if (row < -1 || row >= rowCount())
        return nullptr;
    // value() gives 0 for a position not made yet, and 0 is no registered id, so it can stand for
    // "none".
    if (const QAccessible::Id id = rows_.value(row))
        return QAccessible::accessibleInterface(id);
    auto* object = new AccessibleDataRow(table(), row);
    // Registering hands the object over to QAccessible; only the id is kept here. The hashes are
    // mutable because this happens inside const queries.
    rows_.insert(row, QAccessible::registerAccessibleInterface(object));
    return object;
}

QAccessibleInterface* AccessibleDataTable::cellOf(int row, int column) const
{
    // Row -1 passes, so heading cells come from here too; columns have no such special value.
    if (row < -1 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    if (const QAccessible::Id id = cells_.value({row, column}))
        return QAccessible::accessibleInterface(id);
    auto* object = new AccessibleDataCell(table(), row, column);
    cells_.insert({row, column}, QAccessible::registerAccessibleInterface(object));
    return object;
}

QAccessibleInterface* AccessibleDataTable::cellAt(int row, int column) const
{
    // Callers of the table interface count data rows from 0. The heading row is kept from them
    // here and reached through columnHeaderCells() instead.
    return row < 0 ? nullptr : cellOf(row, column);
}

QString AccessibleDataTable::columnDescription(int column) const
{
    return headingOf(table(), column);
}

QString AccessibleDataTable::rowDescription(int row) const
{
    return row < 0 || row >= rowCount() ? QString() : table()->rowText(row);
}

void AccessibleDataTable::modelChange(QAccessibleTableModelChangeEvent*)
{
    // The kind of change is not looked at: rows and cells are all dropped and made again when next
    // asked for.
    forgetChildren();
}

AccessibleDataRow::AccessibleDataRow(CustomDataTable* table, int row)
    : table_(table)
    , row_(row)
{
}

void* AccessibleDataRow::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

bool AccessibleDataRow::isValid() const
{
    // The pointer turns null when the widget is destroyed, and a row can fall off the end when the
    // model shrinks: row 5 stops being valid once there are 5 rows.
    return table_ && row_ >= -1 && row_ < table_->model()->rowCount();
}

bool AccessibleDataRow::opens() const
{
    // The single condition behind focusability, the press action and its key, so the three agree.
    // The heading row never opens.
    return isValid() && row_ >= 0 && table_->rowsOpen();
}

QWindow* AccessibleDataRow::window() const
{
    QAccessibleInterface* table = parent();
    return table ? table->window() : nullptr;
}

QAccessibleInterface* AccessibleDataRow::childAt(int x, int y) const
{
    // The point and the cells' rectangles are both in screen coordinates, so they compare
    // directly.
    for (int column = 0; column < childCount(); ++column)
        if (QAccessibleInterface* cell = child(column); cell && cell->rect().contains(x, y))
            return cell;
    return nullptr;
}

QAccessibleInterface* AccessibleDataRow::parent() const
{
    return table_ ? QAccessible::queryAccessibleInterface(table_.data()) : nullptr;
}

QAccessibleInterface* AccessibleDataRow::child(int index) const
{
    AccessibleDataTable* table = owningTable(table_);
    // Goes through the table's store, so asking twice for a position gives the same object until
    // the store is dropped.
    return table ? table->cellOf(row_, index) : nullptr;
}

int AccessibleDataRow::childCount() const
{
    return isValid() ? table_->model()->columnCount() : 0;
}

int AccessibleDataRow::indexOfChild(const QAccessibleInterface* child) const
{
    // The cell tells its own position, which saves a search. The cast is needed because
    // tableCellInterface() is not const.
    const auto* cell =
        child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    return cell && cell->rowIndex() == row_ ? cell->columnIndex() : -1;
}

QString AccessibleDataRow::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    if (row_ >= 0)
        return table_->rowText(row_);
    QStringList headings;
    for (int column = 0; column < childCount(); ++column)
        headings << headingOf(table_, column);
    return headings.join(QStringLiteral(", "));
}

QRect AccessibleDataRow::rect() const
{
    if (!isValid())
        return {};
    // The header is a widget of its own outside the viewport, so its row is measured from it and
    // not from bandOf().
    if (row_ < 0) {
        QHeaderView* heading = table_->horizontalHeader();
        return {heading->mapToGlobal(QPoint(0, 0)), heading->size()};
    }
    return onScreen(table_, table_->bandOf(row_));
}

QAccessible::State AccessibleDataRow::state() const
{
    QAccessible::State state;
    // Returns early because the lines below use table_, which may be null here.
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.invisible = !table_->isVisible();
    if (opens()) {
        state.focusable = true;
        state.focused = table_->hasFocus() && table_->currentIndex().row() == row_;
    }
    return state;
}

QStringList AccessibleDataRow::actionNames() const
{
    return opens() ? QStringList{pressAction()} : QStringList{};
}

void AccessibleDataRow::doAction(const QString& actionName)
{
    // Tests opens() again, since the table may have changed after the caller read actionNames().
    if (actionName == pressAction() && opens())
        table_->activateRow(row_);
}

QStringList AccessibleDataRow::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction() && opens())
        return {QStringLiteral("Return")};
    return {};
}

AccessibleDataCell::AccessibleDataCell(CustomDataTable* table, int row, int column)
    : table_(table)
    , row_(row)
    , column_(column)
{
}

void* AccessibleDataCell::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

bool AccessibleDataCell::isValid() const
{
    return table_ && row_ >= -1 && row_ < table_->model()->rowCount() && column_ >= 0 &&
           column_ < table_->model()->columnCount();
}

QWidget* AccessibleDataCell::widget() const
{
    // The validity test comes first because it also covers a destroyed table. Heading cells hold
    // no widget.
    return isValid() && row_ >= 0 ? table_->indexWidget(table_->model()->index(row_, column_))
                                  : nullptr;
}

QWindow* AccessibleDataCell::window() const
{
    QAccessibleInterface* row = parent();
    return row ? row->window() : nullptr;
}

QAccessibleInterface* AccessibleDataCell::childAt(int x, int y) const
{
    QAccessibleInterface* inside = child(0);
    return inside && inside->rect().contains(x, y) ? inside : nullptr;
}

QAccessibleInterface* AccessibleDataCell::parent() const
{
    AccessibleDataTable* table = owningTable(table_);
    return table ? table->rowAt(row_) : nullptr;
}

QAccessibleInterface* AccessibleDataCell::child(int index) const
{
    QWidget* inside = widget();
    return index == 0 && inside ? QAccessible::queryAccessibleInterface(inside) : nullptr;
}

int AccessibleDataCell::childCount() const
{
    return widget() ? 1 : 0;
}

int AccessibleDataCell::indexOfChild(const QAccessibleInterface* child) const
{
    // Comparing pointers is enough, as QAccessible keeps one interface per widget and returns it
    // on each query.
    return child && child == this->child(0) ? 0 : -1;
}

QString AccessibleDataCell::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    if (row_ < 0)
        return headingOf(table_, column_);
    return table_->model()->index(row_, column_).data().toString();
}

QRect AccessibleDataCell::rect() const
{
    if (!isValid())
        return {};
    if (row_ < 0) {
        QHeaderView* heading = table_->horizontalHeader();
        // The section position is relative to the header's viewport and already includes
        // horizontal scrolling, so it is mapped from that viewport.
        return {
            heading->viewport()->mapToGlobal(QPoint(heading->sectionViewportPosition(column_), 0)),
            QSize(heading->sectionSize(column_), heading->height())};
    }
    return onScreen(table_, table_->contentRect(table_->model()->index(row_, column_)));
}

QAccessible::Role AccessibleDataCell::role() const
{
    return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State AccessibleDataCell::state() const
{
    QAccessible::State state;
    state.invalid = !isValid();
    state.invisible = !table_ || !table_->isVisible();
    return state;
}

QList<QAccessibleInterface*> AccessibleDataCell::columnHeaderCells() const
{
    AccessibleDataTable* table = owningTable(table_);
    // Cell (4, 2) gets the heading cell (-1, 2). A heading cell has no header above it and gets an
    // empty list.
    QAccessibleInterface* header = table && row_ >= 0 ? table->cellOf(-1, column_) : nullptr;
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* AccessibleDataCell::table() const
{
    return owningTable(table_);
}
