#include "commons/controls/custom_paginated_data_table.h"

#include "commons/controls/base_custom_paginated_data_table.h"
#include "commons/controls/custom_paginated_data_table_controller.h"

#include <QScrollBar>
#include <QVBoxLayout>

CustomPaginatedDataTable::CustomPaginatedDataTable(const QStringList& columns, QVariantList items,
                                                   CustomDataSource::CellsBuilder cellsBuilder,
                                                   CustomDataSource::RowTap onRowTap,
                                                   QWidget* parent)
    : QWidget(parent)
    , source_(new CustomDataSource(std::move(items), std::move(cellsBuilder),
                                   std::move(onRowTap), this))
    , table_(new BaseCustomPaginatedDataTable(columns, source_, this))
    , controller_(new CustomPaginatedDataTableController(this))
{
    setObjectName(QStringLiteral("CustomPaginatedDataTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, controller_,
            &CustomPaginatedDataTableController::setScrollOffset);
}

void CustomPaginatedDataTable::setItems(QVariantList items)
{
    source_->setItems(std::move(items));
}
