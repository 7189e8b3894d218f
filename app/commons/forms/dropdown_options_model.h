#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// One option of a drop-down: the value it selects and the label shown.
struct DropdownEntry {
    QVariant value;
    QString label;

    bool operator==(const DropdownEntry&) const = default;
};

// The options of a drop-down, in order: the label is the display text, the
// value sits under `valueRole`. No list at all (none) differs from an empty
// one: a drop-down without a list is disabled. Setting the options that it
// already holds changes nothing; other options replace the list in one reset.
class DropdownOptionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int valueRole = Qt::UserRole;

    explicit DropdownOptionsModel(std::optional<QList<DropdownEntry>> entries = std::nullopt,
                                  QObject* parent = nullptr);

    bool hasList() const { return entries_.has_value(); }
    void setEntries(std::optional<QList<DropdownEntry>> entries);
    // The row of the option whose value is `value`; -1 when there is none.
    int rowOf(const QVariant& value) const;
    QVariant valueAt(int row) const;
    QString labelAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::optional<QList<DropdownEntry>> entries_;
};
