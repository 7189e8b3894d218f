/*
 * Turns a list of builds into the cells of a paged table. Record numbers are indexes into builds_,
 * while a caller of buildAt passes a shown row, which recordOf translates first. textOf holds the
 * mapping from column to value, and cellData adds the slash where textOf gives none.
 */
#include "builds/view_models/builds_table_model.h"

#include "l10n/l10n.h"

namespace {

QStringList headings()
{
    const L10n l10n;
    return {l10n.buildsListDataTableKeyColumn(),         l10n.buildsListDataTableAppColumn(),
            l10n.buildsListDataTableNameColumn(),        l10n.buildsListDataTableStatusColumn(),
            l10n.buildsListDataTableBuildTypeColumn(),   l10n.buildsListDataTableCreatorColumn(),
            l10n.buildsListDataTableFinishedTimeColumn()};
}

} // namespace

std::optional<QString> BuildsTableModel::textOf(const Build& build, int column)
{
    switch (column) {
    case key:
        return build.key;
    case application:
        return build.application;
    case name:
        return build.name;
    case status:
        return build.status;
    case buildType:
        if (build.buildType)
            return build.buildType->text();
        return std::nullopt;
    case creator:
        return build.creator;
    case finishTime:
        return build.finishTimeFormatted();
    }
    return std::nullopt;
}

BuildsTableModel::BuildsTableModel(QObject* parent)
    : PagedTableModel(headings(), 0, parent)
{
}

void BuildsTableModel::setBuilds(QList<Build> builds)
{
    changeRecords([this, &builds] { builds_ = std::move(builds); });
}

Build BuildsTableModel::buildAt(int row) const
{
    // An index outside the list gives a default-made Build here, where at() would fail an
    // assertion.
    return builds_.value(recordOf(row));
}

void BuildsTableModel::replaceBuild(const Build& before, const Build& after)
{
    // Takes the first equal build. One that has left the list gives -1, and the table stays as it
    // is.
    const qsizetype record = builds_.indexOf(before);
    if (record < 0)
        return;
    builds_[record] = after;
    recordChanged(int(record));
}

QVariant BuildsTableModel::cellData(int record, int column, int role) const
{
    const Build& build = builds_.at(record);
    if (role == Qt::DisplayRole)
        return textOf(build, column).value_or(QStringLiteral("/"));
    if (role == statusColorRole && column == status)
        return int(build.statusColor());
    return {};
}
