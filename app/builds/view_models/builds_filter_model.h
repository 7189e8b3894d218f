#pragma once

#include "builds/models/builds_filter.h"

#include <QSortFilterProxyModel>
#include <QStringList>

class BuildsTableModel;

// The builds table as the list shows it: the builds that match a
// BuildsFilter, in list order or sorted by a column. Both stay while the
// builds change (a refresh, a build whose status moved on), and each change
// of them is one change of the rows.
class BuildsFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit BuildsFilterModel(BuildsTableModel* builds, QObject* parent = nullptr);

    const BuildsFilter& filter() const { return filter_; }
    void setFilter(const BuildsFilter& filter);

    // Sorts by the column, ascending, or the other way when it already is.
    void sortByColumn(int column);
    // Column -1: list order.
    void setOrder(int column, Qt::SortOrder order);

    int matchCount() const { return rowCount(); }
    int totalCount() const;
    Build buildAt(int row) const;
    // The applications of the builds, each once, sorted.
    QStringList applications() const;

    // The sorted column's heading carries the order's arrow.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The filter or the order changed (not the builds).
    void criteriaChanged();
    // The builds shown, or their number, may have changed.
    void matchesChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    BuildsTableModel* builds_;
    BuildsFilter filter_;
};
