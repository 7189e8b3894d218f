#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

// A table model over a list of records that shows one page of them at a time,
// or every record when it is not paged. Its rows are the records of the page
// shown: row 0 is record firstRecord(). Subclasses give the number of records
// and what a cell of a record shows.
class PagedTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int standardPageSize = 10;

    enum Role {
        // The StatusColor of a status cell, as an int.
        statusColorRole = Qt::UserRole + 1,
        // True for the cell of the record the list singles out (a team's manager).
        markedRole,
    };

    // `pageSize` 0: one page holds every record.
    PagedTableModel(QStringList headings, int pageSize, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    virtual int recordCount() const = 0;
    int firstRecord() const { return firstRecord_; }
    // The rows a page holds: the page size, or fewer when there are fewer records.
    int rowsPerPage() const;
    // More records than one page holds.
    bool isPaged() const;
    int recordOf(int row) const { return firstRecord_ + row; }

    // Shows the page that holds the record.
    void pageTo(int record);
    void nextPage();
    void previousPage();

signals:
    void pageChanged();

protected:
    virtual QVariant cellData(int record, int column, int role) const = 0;
    // Runs a change of the records; the page shown stays unless it became empty.
    void changeRecords(const std::function<void()>& change);
    // The same in two halves, for records that change elsewhere: the records
    // may change between them.
    void beginRecordsChange();
    void endRecordsChange();
    // Tells the views that one record changed in place.
    void recordChanged(int record);

private:
    QStringList headings_;
    int pageSize_;
    int firstRecord_ = 0;
};
