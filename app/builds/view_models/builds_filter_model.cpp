/*
 * Filters and sorts the builds by reading the source model's records directly, taking a source row
 * as the index into its list. Changes of the proxy's own rows are passed on as matchesChanged().
 * setFilter() and setOrder() ignore a request that changes nothing; otherwise they rearrange the
 * rows first and emit criteriaChanged() last, so listeners find the new state.
 */
#include "builds/view_models/builds_filter_model.h"

#include "builds/view_models/builds_table_model.h"
#include "l10n/l10n.h"

#include <QSet>
#include <algorithm>

namespace {

// What a column sorts by: its text, but the finish time as the service wrote
// it, which sorts as time does.
QString sortTextOf(const Build& build, int column)
{
    // A build without a finish time gives an empty text and so comes first in ascending order.
    if (column == BuildsTableModel::finishTime)
        return build.finishTime.value_or(QString());
    return BuildsTableModel::textOf(build, column).value_or(QString());
}

} // namespace

BuildsFilterModel::BuildsFilterModel(BuildsTableModel* builds, QObject* parent)
    : QSortFilterProxyModel(parent)
    , builds_(builds)
{
    setSourceModel(builds);
    using M = QAbstractItemModel;
    // These are the proxy's own signals, not the source's, so they come after filtering. They are
    // connected after setSourceModel(), whose reset therefore goes unannounced.
    connect(this, &M::modelReset, this, &BuildsFilterModel::matchesChanged);
    connect(this, &M::layoutChanged, this, &BuildsFilterModel::matchesChanged);
    connect(this, &M::rowsInserted, this, &BuildsFilterModel::matchesChanged);
    connect(this, &M::rowsRemoved, this, &BuildsFilterModel::matchesChanged);
}

void BuildsFilterModel::setFilter(const BuildsFilter& filter)
{
    if (filter == filter_)
        return;
    // Stored before the rows are invalidated, because filterAcceptsRow() reads it while they are
    // matched again.
    filter_ = filter;
    // One change of the whole list, rather than one per run of rows that
    // comes or goes.
    invalidate();
    emit criteriaChanged();
}

void BuildsFilterModel::sortByColumn(int column)
{
    // Sorting by column 2 repeatedly goes ascending, descending, ascending; moving to another
    // column starts ascending again.
    const bool ascending = sortColumn() != column || sortOrder() == Qt::DescendingOrder;
    setOrder(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void BuildsFilterModel::setOrder(int column, Qt::SortOrder order)
{
    // Without a sorted column the direction has no meaning, so a request for list order while
    // already in it is ignored whatever its direction.
    if (column == sortColumn() && (column < 0 || order == sortOrder()))
        return;
    sort(column, order);
    // Both the column that loses the arrow and the one that gains it need new headings, so the
    // whole header is announced.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit criteriaChanged();
}

int BuildsFilterModel::totalCount() const
{
    return builds_->recordCount();
}

Build BuildsFilterModel::buildAt(int row) const
{
    // A row outside the list maps to source row -1, for which value() returns a default Build
    // instead of failing.
    return builds_->builds().value(mapToSource(index(row, 0)).row());
}

QStringList BuildsFilterModel::applications() const
{
    QSet<QString> seen;
    QStringList names;
    for (const Build& build : builds_->builds()) {
        if (build.application && !seen.contains(*build.application)) {
            seen.insert(*build.application);
            names.append(*build.application);
        }
    }
    // Duplicates were matched exactly, so names that differ only in case both stay, and this order
    // puts them side by side.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QVariant BuildsFilterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant heading = QSortFilterProxyModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section != sortColumn())
        return heading;
    const L10n l10n;
    return sortOrder() == Qt::AscendingOrder ? l10n.buildsListSortedUp(heading.toString())
                                             : l10n.buildsListSortedDown(heading.toString());
}

bool BuildsFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    return filter_.matches(builds_->builds().at(sourceRow));
}

bool BuildsFilterModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QList<Build>& builds = builds_->builds();
    const int column = left.column();
    // Tells only the ascending order; the proxy swaps the sides itself for descending. Builds
    // whose texts differ only in case count as equal.
    return sortTextOf(builds.at(left.row()), column)
               .compare(sortTextOf(builds.at(right.row()), column), Qt::CaseInsensitive) < 0;
}
