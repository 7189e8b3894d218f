#pragma once

#include "commons/controls/custom_paginated_data_table.h"

class BuildsTableModel;

// The builds table, ten rows a page, status chips in the status column; a
// row opens its build.
class BuildsListData : public CustomPaginatedDataTable {
    Q_OBJECT
public:
    explicit BuildsListData(BuildsTableModel* model, QWidget* parent = nullptr);
};
