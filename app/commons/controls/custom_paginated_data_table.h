#pragma once

#include "commons/controls/custom_data_source.h"

#include <QStringList>
#include <QWidget>

class BaseCustomPaginatedDataTable;
class CustomPaginatedDataTableController;

// A table of at most ten rows per page with page controls; each row gets its
// own Updater, passed to the cell builder and to the tap action.
class CustomPaginatedDataTable : public QWidget {
    Q_OBJECT
public:
    CustomPaginatedDataTable(const QStringList& columns, QVariantList items,
                             CustomDataSource::CellsBuilder cellsBuilder,
                             CustomDataSource::RowTap onRowTap = {}, QWidget* parent = nullptr);

    // Replaces the items; the page shown stays unless it became empty.
    void setItems(QVariantList items);

    BaseCustomPaginatedDataTable* pages() const { return table_; }
    CustomPaginatedDataTableController* controller() const { return controller_; }

private:
    CustomDataSource* source_;
    BaseCustomPaginatedDataTable* table_;
    CustomPaginatedDataTableController* controller_;
};
