#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class CustomDataTable;

// A CustomDataTable as a reader meets it: a table whose children are its
// rows (the heading row first), each row a row of cells. Through the table
// interface the heading row gives the column headers and the rows of the page
// shown count from 0. Rows and cells are kept by position and dropped when
// the model is reset.
class AccessibleDataTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit AccessibleDataTable(CustomDataTable* table);
    ~AccessibleDataTable() override;

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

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
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The row (-1: the heading row) and a cell of it; none outside the table.
    QAccessibleInterface* rowAt(int row) const;
    QAccessibleInterface* cellOf(int row, int column) const;

private:
    CustomDataTable* table() const;
    void forgetChildren();

    mutable QHash<int, QAccessible::Id> rows_;
    mutable QHash<QPair<int, int>, QAccessible::Id> cells_;
};

// One row of a CustomDataTable: named by what its cells read, in column
// order; pressed like a click when the table's rows open something.
class AccessibleDataRow : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleDataRow(CustomDataTable* table, int row);

    void* interface_cast(QAccessible::InterfaceType t) override;
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Row; }
    QAccessible::State state() const override;

    // QAccessibleActionInterface
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    bool opens() const;

    QPointer<CustomDataTable> table_;
    int row_;
};

// A cell of a CustomDataTable (a column header in the heading row): its text
// is its name, a widget it holds (a delete button) is its child, and through
// the cell interface it knows its row, column and header.
class AccessibleDataCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    AccessibleDataCell(CustomDataTable* table, int row, int column);

    void* interface_cast(QAccessible::InterfaceType t) override;
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    QWidget* widget() const;

    QPointer<CustomDataTable> table_;
    int row_;
    int column_;
};
