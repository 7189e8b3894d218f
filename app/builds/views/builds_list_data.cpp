#include "builds/views/builds_list_data.h"

#include "builds/views/build_status_chip.h"
#include "commons/controls/data_cell_text.h"
#include "commons/controls/updater.h"
#include "l10n/l10n.h"

namespace {

using Field = std::function<std::optional<QString>(const Build&)>;

QWidget* textCell(Updater* row, Field field)
{
    return row->builder([field = std::move(field)](const QVariant& value) -> QWidget* {
        return dataCellText(field(value.value<Build>()).value_or(QStringLiteral("/")));
    });
}

QList<QWidget*> cells(Updater* row)
{
    return {textCell(row, [](const Build& build) { return build.key; }),
            textCell(row, [](const Build& build) { return build.application; }),
            textCell(row, [](const Build& build) { return build.name; }),
            row->builder([](const QVariant& value) -> QWidget* {
                return new BuildStatusChip(value.value<Build>());
            }),
            textCell(row,
                     [](const Build& build) -> std::optional<QString> {
                         if (build.buildType)
                             return build.buildType->text();
                         return std::nullopt;
                     }),
            textCell(row, [](const Build& build) { return build.creator; }),
            textCell(row, [](const Build& build) { return build.finishTimeFormatted(); })};
}

QVariantList itemsOf(const QList<Build>& builds)
{
    QVariantList items;
    for (const Build& build : builds)
        items.append(QVariant::fromValue(build));
    return items;
}

QStringList columns()
{
    const L10n l10n;
    return {l10n.buildsListDataTableKeyColumn(),         l10n.buildsListDataTableAppColumn(),
            l10n.buildsListDataTableNameColumn(),        l10n.buildsListDataTableStatusColumn(),
            l10n.buildsListDataTableBuildTypeColumn(),   l10n.buildsListDataTableCreatorColumn(),
            l10n.buildsListDataTableFinishedTimeColumn()};
}

} // namespace

BuildsListData::BuildsListData(const QList<Build>& builds, RowTap onRowTap, QWidget* parent)
    : CustomPaginatedDataTable(
          columns(), itemsOf(builds), [](const QVariant&, Updater* row) { return cells(row); },
          [onRowTap = std::move(onRowTap)](const QVariant&, bool, Updater* row) {
              onRowTap(row->value().value<Build>(), row);
          },
          parent)
{
    setObjectName(QStringLiteral("buildsListTable"));
}

void BuildsListData::setBuilds(const QList<Build>& builds)
{
    setItems(itemsOf(builds));
}
