#pragma once

#include "apple_development/models/application.h"
#include "commons/utils/record_table_model.h"

// The applications table: key, name, Apple name, bundle identifier and
// account, ten rows a page; headings past these are columns of actions.
class ApplicationsTableModel : public RecordTableModel<Application> {
public:
    explicit ApplicationsTableModel(QStringList headings, QObject* parent = nullptr);
};
