#include "commons/controls/custom_data_table.h"

#include "commons/controls/base_custom_data_table.h"
#include "commons/controls/custom_data_table_controller.h"

#include <QScrollBar>
#include <QVBoxLayout>

CustomDataTable::CustomDataTable(const QStringList& columns, QVariantList items,
                                 CellsBuilder cellsBuilder, RowTap onRowTap, QWidget* parent)
    : QWidget(parent)
    , table_(new BaseCustomDataTable(columns, this))
    , controller_(new CustomDataTableController(this))
    , cellsBuilder_(std::move(cellsBuilder))
    , onRowTap_(std::move(onRowTap))
{
    setObjectName(QStringLiteral("CustomDataTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    table_->setDividers(BaseCustomDataTable::DividerPlacement::aboveFromSecondRow,
                        dividerThickness);
    QScrollBar* bar = table_->horizontalScrollBar();
    const auto report = [this, bar] { controller_->setScrollMetrics(bar->value(), bar->maximum()); };
    connect(bar, &QScrollBar::valueChanged, this, report);
    connect(bar, &QScrollBar::rangeChanged, this, report);
    setItems(std::move(items));
}

void CustomDataTable::setItems(QVariantList items)
{
    QList<DataRowView*> rows;
    for (const QVariant& item : items) {
        CustomDataRow row;
        for (QWidget* cell : cellsBuilder_(item))
            row.cells.append(CustomDataCell{cell});
        if (onRowTap_)
            row.onTap = [tap = onRowTap_, item] { tap(item, true); };
        rows.append(new DataRowView(std::move(row)));
    }
    table_->setRows(rows);
    for (DataRowView* old : std::as_const(rows_))
        old->deleteLater();
    rows_ = rows;
}
