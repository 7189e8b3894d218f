#pragma once

#include "commons/controls/accessibility/accessible_pressable.h"

#include <optional>
#include <utility>

class BaseCustomDataTable;
class DataRowView;

// A table of the kit: its rows are its children in order (the heading row
// first), the cells are the rows' children. Through the table interface the
// heading row gives the column headers and the data rows count from 0; there
// is no selection.
class AccessibleDataTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit AccessibleDataTable(BaseCustomDataTable* table);

    void* interface_cast(QAccessible::InterfaceType t) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // The cell of a data row (0 is the first row under the headings), or a
    // heading for row -1.
    QWidget* cellWidget(int row, int column) const;
    // Where a cell widget sits: data row (-1 for a heading) and column.
    std::optional<std::pair<int, int>> positionOf(const QWidget* cell) const;

private:
    QList<DataRowView*> rows() const;
};

// One row of a table: named by what its cells read, in column order; a row
// with a tap action is pressed like a click on it.
class AccessibleDataRow : public AccessiblePressable {
public:
    explicit AccessibleDataRow(DataRowView* row);

    QString text(QAccessible::Text t) const override;
    QAccessibleInterface* parent() const override;

private:
    DataRowView* row() const;
};

// A cell of a table row (a heading of the heading row): its own text is its
// name; through the cell interface it knows its row, column and header.
class AccessibleDataCell : public QAccessibleWidget, public QAccessibleTableCellInterface {
public:
    AccessibleDataCell(QWidget* cell, QAccessible::Role role);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    AccessibleDataTable* owningTable() const;
    std::pair<int, int> position() const;
};

// What a widget reads: its name or, for a container, the names of the static
// texts inside it, joined with commas. Controls inside it are left out.
QString spokenText(QWidget* widget);
