#pragma once

#include "builds/models/build_failure.h"

#include <QAbstractTableModel>
#include <QList>

class BuildFailures;

// The errors and warnings of a build's log, in log order, as the table that
// the failure summary opens: what it is (error or warning, and what reported
// it), its message and its file and line. Follows BuildFailures: rows are
// added as the log is read, and start again when the log is replaced.
class BuildFailuresTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { what, message, location };
    static constexpr int columns = 3;

    explicit BuildFailuresTableModel(BuildFailures& failures, QObject* parent = nullptr);

    const BuildFailure& failureAt(int row) const { return rows_.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void follow();

    BuildFailures& failures_;
    QList<BuildFailure> rows_;
};
