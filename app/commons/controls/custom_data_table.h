#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>

class BaseCustomDataTable;
class CustomDataTableController;
class DataRowView;

// A table showing every item at once, one row per item, rows separated by
// 3-pixel dividers; a whole row is tappable when onRowTap is given.
class CustomDataTable : public QWidget {
    Q_OBJECT
public:
    using CellsBuilder = std::function<QList<QWidget*>(const QVariant& item)>;
    using RowTap = std::function<void(const QVariant& item, bool tapped)>;

    static constexpr int dividerThickness = 3;

    CustomDataTable(const QStringList& columns, QVariantList items, CellsBuilder cellsBuilder,
                    RowTap onRowTap = {}, QWidget* parent = nullptr);

    void setItems(QVariantList items);
    CustomDataTableController* controller() const { return controller_; }

private:
    BaseCustomDataTable* table_;
    CustomDataTableController* controller_;
    CellsBuilder cellsBuilder_;
    RowTap onRowTap_;
    QList<DataRowView*> rows_;
};
