#pragma once

#include "commons/utils/paged_table_model.h"

#include <QList>
#include <functional>

// A paged table over records of one type: a column per field, then columns
// without a field (a row's actions, drawn by the view) for the remaining
// headings.
template <class Record> class RecordTableModel : public PagedTableModel {
public:
    using Field = std::function<QString(const Record&)>;

    RecordTableModel(QStringList headings, QList<Field> fields, int pageSize, QObject* parent)
        : PagedTableModel(std::move(headings), pageSize, parent)
        , fields_(std::move(fields))
    {
    }

    int recordCount() const override { return int(records_.size()); }

    // Shows other records; the page shown stays unless it became empty.
    void setRecords(QList<Record> records)
    {
        changeRecords([this, &records] { records_ = std::move(records); });
    }
    // The record of a row of the page shown.
    Record recordAt(int row) const { return records_.value(recordOf(row)); }

protected:
    QVariant cellData(int record, int column, int role) const override
    {
        if (role != Qt::DisplayRole || column >= fields_.size())
            return {};
        return fields_.at(column)(records_.at(record));
    }

    const QList<Record>& records() const { return records_; }

private:
    QList<Field> fields_;
    QList<Record> records_;
};
