#pragma once

#include "commons/utils/paged_table_model.h"

#include <QPointer>

// A PagedTableModel over the rows of another table model (a filtering or
// sorting proxy): its records are the source's rows, in the source's order,
// and its headings the source's. Any change of the source's rows keeps the
// page shown unless it became empty; a change of cells redraws them in place.
class PagedProxyModel : public PagedTableModel {
    Q_OBJECT
public:
    PagedProxyModel(QAbstractItemModel* source, int pageSize, QObject* parent = nullptr);

    QAbstractItemModel* source() const { return source_; }
    // The source row of a row of the page shown.
    int sourceRow(int row) const { return recordOf(row); }

    int recordCount() const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

protected:
    QVariant cellData(int record, int column, int role) const override;

private:
    void sourceCellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QPointer<QAbstractItemModel> source_;
};
