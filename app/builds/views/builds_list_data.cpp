#include "builds/views/builds_list_data.h"

#include "builds/view_models/builds_table_model.h"
#include "builds/views/build_status_delegate.h"
#include "commons/controls/custom_data_table.h"
#include "l10n/l10n.h"

BuildsListData::BuildsListData(BuildsTableModel* model, QWidget* parent)
    : CustomPaginatedDataTable(model, parent)
{
    setObjectName(QStringLiteral("buildsListTable"));
    table()->setCellDelegate(BuildsTableModel::status, new BuildStatusDelegate(table()));
    table()->setRowsOpen(true);
    table()->setAccessibleName(L10n().buildsListTitle());
}
