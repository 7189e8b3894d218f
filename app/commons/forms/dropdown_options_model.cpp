/*
 * Serves a flat list of options to Qt views and finds them by value or by row. valueAt() and
 * labelAt() go through data(), whose index check turns a row out of range, such as the -1 from
 * rowOf(), into an invalid value or an empty label.
 */
#include "commons/forms/dropdown_options_model.h"

DropdownOptionsModel::DropdownOptionsModel(std::optional<QList<DropdownEntry>> entries,
                                           QObject* parent)
    : QAbstractListModel(parent)
    , entries_(std::move(entries))
{
}

void DropdownOptionsModel::setEntries(std::optional<QList<DropdownEntry>> entries)
{
    // Comparing first spares attached views a reset, which would cost them their selection.
    if (entries == entries_)
        return;
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

int DropdownOptionsModel::rowOf(const QVariant& value) const
{
    // An invalid value means no choice and matches no option, not even one that holds an invalid
    // value.
    if (!value.isValid() || !entries_)
        return -1;
    // When two options hold the same value, the first row wins.
    for (qsizetype row = 0; row < entries_->size(); ++row) {
        if (entries_->at(row).value == value)
            return int(row);
    }
    return -1;
}

QVariant DropdownOptionsModel::valueAt(int row) const
{
    return data(index(row), valueRole);
}

QString DropdownOptionsModel::labelAt(int row) const
{
    return data(index(row), Qt::DisplayRole).toString();
}

int DropdownOptionsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is itself an option, and options have no children.
    return parent.isValid() || !entries_ ? 0 : int(entries_->size());
}

QVariant DropdownOptionsModel::data(const QModelIndex& index, int role) const
{
    // Passing this check also proves that entries_ holds a list: without one rowCount() is 0 and
    // no index is valid.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DropdownEntry& entry = entries_->at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry.label;
    case valueRole:
        return entry.value;
    default:
        return {};
    }
}
