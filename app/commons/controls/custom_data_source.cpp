/*
 * Turns a list of items into table rows on request, giving the cells and the tap action of a row
 * the same Updater.
 */
#include "commons/controls/custom_data_source.h"

#include "commons/controls/updater.h"

CustomDataSource::CustomDataSource(QVariantList items, CellsBuilder cellsBuilder, RowTap onRowTap,
                                   QObject* parent)
    : QObject(parent)
    , items_(std::move(items))
    , cellsBuilder_(std::move(cellsBuilder))
    , onRowTap_(std::move(onRowTap))
{
}

CustomDataRow CustomDataSource::getRow(int index) const
{
    const QVariant item = items_.at(index);
    CustomDataRow row;
    row.updater = new Updater(item);
    for (QWidget* cell : cellsBuilder_(item, row.updater))
        row.cells.append(CustomDataCell{cell});
    // Captures copies of the callback and item, so the tap still works after setItems; the updater
    // is a bare pointer and must outlive it.
    if (onRowTap_)
        row.onTap = [tap = onRowTap_, item, updater = row.updater] { tap(item, true, updater); };
    return row;
}

void CustomDataSource::setItems(QVariantList items)
{
    items_ = std::move(items);
    emit changed();
}
