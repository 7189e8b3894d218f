#pragma once

#include "commons/controls/custom_data_row.h"

#include <QObject>
#include <QVariant>
#include <functional>

class Updater;

// The rows of a paginated table: one per item, each with its own Updater so a
// row can be redrawn with a new value without rebuilding the list.
class CustomDataSource : public QObject {
    Q_OBJECT
public:
    using CellsBuilder = std::function<QList<QWidget*>(const QVariant& item, Updater* updater)>;
    using RowTap = std::function<void(const QVariant& item, bool tapped, Updater* updater)>;

    CustomDataSource(QVariantList items, CellsBuilder cellsBuilder, RowTap onRowTap = {},
                     QObject* parent = nullptr);

    int rowCount() const { return items_.size(); }
    // A fresh row for the item at the index; its cells and updater are new.
    CustomDataRow getRow(int index) const;
    void setItems(QVariantList items);

signals:
    void changed();

private:
    QVariantList items_;
    CellsBuilder cellsBuilder_;
    RowTap onRowTap_;
};
