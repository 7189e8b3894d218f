/*
 * Maps the rows of one page to records through firstRecord_, the single piece of paging state.
 * Turning a page and changing the records both run as a model reset followed by pageChanged().
 * Record changes go between beginRecordsChange() and endRecordsChange(), which moves firstRecord_
 * back onto an existing page.
 */
#include "commons/utils/paged_table_model.h"

PagedTableModel::PagedTableModel(QStringList headings, int pageSize, QObject* parent)
    : QAbstractTableModel(parent)
    , headings_(std::move(headings))
    , pageSize_(pageSize)
{
}

int PagedTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The last page may be short: 23 records from record 20 on give 3 rows. The lower bound covers
    // a record count that has dropped below firstRecord_.
    return std::max(0, std::min(rowsPerPage(), recordCount() - firstRecord_));
}

int PagedTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant PagedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return headings_.value(section);
}

QVariant PagedTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return cellData(recordOf(index.row()), index.column(), role);
}

int PagedTableModel::rowsPerPage() const
{
    const int count = recordCount();
    if (pageSize_ == 0)
        return count;
    // At least 1 even without records, since a paged model divides by this.
    return std::max(1, std::min(pageSize_, count));
}

bool PagedTableModel::isPaged() const
{
    return pageSize_ > 0 && recordCount() > pageSize_;
}

void PagedTableModel::pageTo(int record)
{
    // Rounds down to the start of a page: with 10 per page, record 17 gives 10, and a negative
    // record gives 0.
    const int first = pageSize_ == 0 ? 0 : std::max(0, record) / rowsPerPage() * rowsPerPage();
    if (first == firstRecord_ || first >= std::max(1, recordCount()))
        return;
    beginResetModel();
    firstRecord_ = first;
    endResetModel();
    emit pageChanged();
}

void PagedTableModel::nextPage()
{
    pageTo(firstRecord_ + rowsPerPage());
}

void PagedTableModel::previousPage()
{
    pageTo(firstRecord_ - rowsPerPage());
}

void PagedTableModel::changeRecords(const std::function<void()>& change)
{
    beginRecordsChange();
    change();
    endRecordsChange();
}

void PagedTableModel::beginRecordsChange()
{
    beginResetModel();
}

void PagedTableModel::endRecordsChange()
{
    if (pageSize_ == 0)
        firstRecord_ = 0;
    // Steps back while the page lies past the last record: when 21 records become 20, first record
    // 20 becomes 10.
    while (firstRecord_ > 0 && recordCount() <= firstRecord_)
        firstRecord_ = std::max(0, firstRecord_ - rowsPerPage());
    // A page shrinks with a small record count, so the steps may end off a page start. With page
    // size 10, first record 20 and 7 records left, they go 20, 13, 6, and this makes it 0.
    if (pageSize_ > 0)
        firstRecord_ = firstRecord_ / rowsPerPage() * rowsPerPage();
    endResetModel();
    emit pageChanged();
}

void PagedTableModel::recordChanged(int record)
{
    const int row = record - firstRecord_;
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}
