#pragma once

#include "apple_development/models/developer_account.h"
#include "commons/utils/record_table_model.h"

// The developer accounts table: key, name, administrator, team identifier
// and API key identifier, as many of them as there are headings up to these
// five, ten rows a page; headings past these are columns of actions.
class DeveloperAccountsTableModel : public RecordTableModel<DeveloperAccount> {
public:
    explicit DeveloperAccountsTableModel(QStringList headings, QObject* parent = nullptr);
};
