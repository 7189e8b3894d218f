#pragma once

#include "commons/utils/record_table_model.h"

// The API keys of the user, ten rows a page, and a column for their actions.
class ApiKeysTableModel : public RecordTableModel<QString> {
public:
    explicit ApiKeysTableModel(QObject* parent = nullptr);
};
