/*
 * Shows the filtered builds page by page and offers a menu on each row. A paging proxy sits
 * between the filter model and the table, so row numbers from the table count within the page and
 * go through buildAt to reach a build. Heading clicks are sent to the filter model, whose change
 * of criteria returns the proxy to its first page. Context menu events are caught by the event
 * filter, which finds the row and opens the menu.
 */
#include "builds/views/builds_list_data.h"

#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/builds_filter_model.h"
#include "builds/view_models/builds_table_model.h"
#include "builds/views/build_status_delegate.h"
#include "commons/controls/custom_data_table.h"
#include "commons/utils/paged_proxy_model.h"
#include "l10n/l10n.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

// The proxy is created in the call to the base constructor, before this object can act as its
// parent, so the body takes ownership with setParent. The cast is valid because model() gives back
// that same proxy.
BuildsListData::BuildsListData(BuildsFilterModel* builds, QWidget* parent)
    : CustomPaginatedDataTable(new PagedProxyModel(builds, PagedTableModel::standardPageSize),
                               parent)
    , builds_(builds)
    , pages_(static_cast<PagedProxyModel*>(model()))
{
    pages_->setParent(this);
    setObjectName(QStringLiteral("buildsListTable"));
    table()->setCellDelegate(BuildsTableModel::status, new BuildStatusDelegate(table()));
    table()->setRowsOpen(true);
    table()->setAccessibleName(L10n().buildsListTitle());
    QHeaderView* heading = table()->horizontalHeader();
    heading->setSectionsClickable(true);
    heading->setCursor(Qt::PointingHandCursor);
    connect(heading, &QHeaderView::sectionClicked, builds_, &BuildsFilterModel::sortByColumn);
    // Without this a page number from the longer list could remain after the filter has shortened
    // it.
    connect(builds_, &BuildsFilterModel::criteriaChanged, pages_, [this] { pages_->pageTo(0); });
    table()->installEventFilter(this);
    table()->viewport()->installEventFilter(this);
}

// The row must be one of the page shown. With ten rows a page, row 3 of the second page is row 13
// of the filter model.
Build BuildsListData::buildAt(int row) const
{
    return builds_->buildAt(pages_->sourceRow(row));
}

bool BuildsListData::eventFilter(QObject* watched, QEvent* event)
{
    // Other events still go to the base class, whose own filtering would otherwise be lost.
    if (event->type() != QEvent::ContextMenu)
        return CustomPaginatedDataTable::eventFilter(watched, event);
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    // The menu key has no useful pointer position, so the current cell gives both the row and the
    // place of the menu.
    if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = table()->currentIndex();
        if (current.isValid())
            showRowMenu(current.row(),
                        table()->viewport()->mapToGlobal(table()->visualRect(current).center()));
    } else {
        // The event may come from the table or its viewport, which have different origins, so the
        // row is worked out from the global position.
        const int row =
            table()->rowAt(table()->viewport()->mapFromGlobal(menuEvent->globalPos()).y());
        if (row >= 0)
            showRowMenu(row, menuEvent->globalPos());
    }
    return true;
}

void BuildsListData::showRowMenu(int row, const QPoint& globalPosition)
{
    // A copy of the build is captured for the action, because popup returns at once and the rows
    // may change while the menu is open.
    const Build build = buildAt(row);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("buildsListRowMenu"));
    // Each request makes a new menu, so it deletes itself on closing and does not pile up under
    // the table.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* startAgain = menu->addAction(L10n().buildsListStartAgain());
    startAgain->setObjectName(QStringLiteral("buildsListStartAgain"));
    startAgain->setEnabled(BuildDetailViewModel::isFinished(build));
    connect(startAgain, &QAction::triggered, this,
            [this, build] { emit startAgainRequested(build); });
    menu->popup(globalPosition);
}
