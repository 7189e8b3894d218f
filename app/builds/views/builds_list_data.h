#pragma once

#include "builds/models/build.h"
#include "commons/controls/custom_paginated_data_table.h"

#include <QList>
#include <functional>

class Updater;

// The builds table: key, application, name, status chip, build type, creator
// and finish time, ten rows a page, "/" for a missing value. Every cell follows
// the build its row's Updater holds; a tap on a row hands over that build and
// the Updater.
class BuildsListData : public CustomPaginatedDataTable {
    Q_OBJECT
public:
    using RowTap = std::function<void(const Build& build, Updater* row)>;

    BuildsListData(const QList<Build>& builds, RowTap onRowTap, QWidget* parent = nullptr);

    // Shows another list; the page shown stays unless it became empty.
    void setBuilds(const QList<Build>& builds);
};
