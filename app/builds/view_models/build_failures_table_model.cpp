/*
 * Serves a copy of the recognised failures as table rows, so that the number of rows a view sees
 * changes only between the model's begin and end signals. Each change of BuildFailures runs
 * follow(), which compares the new list with the copy by length and chooses a reset, an insertion
 * or a plain refresh.
 */
#include "builds/view_models/build_failures_table_model.h"

#include "builds/models/failure_texts.h"
#include "builds/view_models/build_failures.h"
#include "l10n/l10n.h"

BuildFailuresTableModel::BuildFailuresTableModel(BuildFailures& failures, QObject* parent)
    : QAbstractTableModel(parent)
    , failures_(failures)
{
    connect(&failures_, &BuildFailures::changed, this, &BuildFailuresTableModel::follow);
    // Failures found before this model existed are taken over here; no view can be attached yet,
    // so no row signals are needed.
    rows_ = failures_.failures();
}

// A list that grew keeps its rows (and the view its current row); a list that
// got shorter belongs to a new log.
void BuildFailuresTableModel::follow()
{
    const QList<BuildFailure>& now = failures_.failures();
    if (now.size() < rows_.size()) {
        beginResetModel();
        rows_ = now;
        endResetModel();
        return;
    }
    const auto before = int(rows_.size());
    if (now.size() > before) {
        // The last row is inclusive: going from 3 failures to 5 inserts rows 3 to 4.
        beginInsertRows({}, before, int(now.size()) - 1);
        rows_ = now;
        endInsertRows();
    } else {
        rows_ = now;
    }
    // Earlier rows may differ too, as the last failure can still gain lines or text while the log
    // arrives, so all of them are refreshed. With no earlier rows there is no valid range to name.
    if (before > 0)
        emit dataChanged(index(0, 0), index(before - 1, columns - 1));
}

int BuildFailuresTableModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

int BuildFailuresTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant BuildFailuresTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const BuildFailure& failure = rows_.at(index.row());
    switch (index.column()) {
    case what: {
        const L10n texts;
        const QString severity = failure.severity == BuildFailure::Severity::error
                                     ? texts.buildFailureSeverityError()
                                     : texts.buildFailureSeverityWarning();
        return texts.buildFailureWhat(severity, FailureTexts::kindName(failure.kind));
    }
    case message:
        return failure.message;
    case location:
        return role == Qt::ToolTipRole
                   ? FailureTexts::location(failure.path, failure.line)
                   : FailureTexts::location(failure.path.section(u'/', -1), failure.line);
    default:
        return {};
    }
}

QVariant BuildFailuresTableModel::headerData(int section, Qt::Orientation orientation,
                                             int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    const L10n texts;
    switch (section) {
    case what:
        return texts.buildFailureListWhatColumn();
    case message:
        return texts.buildFailureListMessageColumn();
    case location:
        return texts.buildFailureListFileColumn();
    default:
        return {};
    }
}
