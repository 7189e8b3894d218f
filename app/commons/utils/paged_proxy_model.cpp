/*
 * Serves a source model's rows as the records of the paged base, reading cells from the source on
 * demand. The source's paired signals become one reset of this model: the first of a pair opens
 * it, the second closes it and settles the page. Once the source is destroyed, the guarded pointer
 * is null and the model has no records.
 */
#include "commons/utils/paged_proxy_model.h"

namespace {

// The base counts its columns from this copy, taken at construction, and it supplies the headings
// once the source is gone.
QStringList headingsOf(const QAbstractItemModel& source)
{
    QStringList headings;
    for (int column = 0; column < source.columnCount(); ++column)
        headings.append(source.headerData(column, Qt::Horizontal).toString());
    return headings;
}

} // namespace

PagedProxyModel::PagedProxyModel(QAbstractItemModel* source, int pageSize, QObject* parent)
    : PagedTableModel(headingsOf(*source), pageSize, parent)
    , source_(source)
{
    using M = QAbstractItemModel;
    using P = PagedProxyModel;
    // Each begin needs its matching end, or the reset stays open and views keep waiting.
    connect(source, &M::modelAboutToBeReset, this, &P::beginRecordsChange);
    connect(source, &M::modelReset, this, &P::endRecordsChange);
    connect(source, &M::layoutAboutToBeChanged, this, &P::beginRecordsChange);
    connect(source, &M::layoutChanged, this, &P::endRecordsChange);
    connect(source, &M::rowsAboutToBeInserted, this, &P::beginRecordsChange);
    connect(source, &M::rowsInserted, this, &P::endRecordsChange);
    connect(source, &M::rowsAboutToBeRemoved, this, &P::beginRecordsChange);
    connect(source, &M::rowsRemoved, this, &P::endRecordsChange);
    connect(source, &M::rowsAboutToBeMoved, this, &P::beginRecordsChange);
    connect(source, &M::rowsMoved, this, &P::endRecordsChange);
    connect(source, &M::dataChanged, this, &P::sourceCellsChanged);
    connect(source, &M::headerDataChanged, this, &P::headerDataChanged);
}

int PagedProxyModel::recordCount() const
{
    return source_ ? source_->rowCount() : 0;
}

QVariant PagedProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!source_)
        return PagedTableModel::headerData(section, orientation, role);
    return source_->headerData(section, orientation, role);
}

QVariant PagedProxyModel::cellData(int record, int column, int role) const
{
    return source_ ? source_->index(record, column).data(role) : QVariant();
}

void PagedProxyModel::sourceCellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // The range includes both ends; records off the page are dropped by recordChanged(). With the
    // page starting at record 10, a change of 8 to 11 redraws rows 0 and 1.
    for (int record = topLeft.row(); record <= bottomRight.row(); ++record)
        recordChanged(record);
}
