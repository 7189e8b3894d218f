#pragma once

#include "builds/models/build.h"
#include "commons/controls/custom_paginated_data_table.h"

class BuildsFilterModel;
class PagedProxyModel;

// The builds table, ten rows a page, status chips in the status column; a
// row opens its build. A click on a heading sorts by its column (again: the
// other way), and the first page shows again whenever the search, the
// filters or the order change. A row's context menu (right click, the menu
// key) starts a finished build again.
class BuildsListData : public CustomPaginatedDataTable {
    Q_OBJECT
public:
    explicit BuildsListData(BuildsFilterModel* builds, QWidget* parent = nullptr);

    // The build of a row of the page shown.
    Build buildAt(int row) const;

signals:
    void startAgainRequested(const Build& build);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRowMenu(int row, const QPoint& globalPosition);

    BuildsFilterModel* builds_;
    PagedProxyModel* pages_;
};
