/*
 * Sets up two columns with one text getter, for the key; the list view fills the actions column
 * with buttons.
 */
#include "profile/view_models/api_keys_table_model.h"

#include "l10n/l10n.h"

ApiKeysTableModel::ApiKeysTableModel(QObject* parent)
    : RecordTableModel({L10n().profileApiKeyListDataTableKeyColumn(),
                        L10n().profileApiKeyListDataTableActionsColumn()},
                       {[](const QString& key) { return key; }}, standardPageSize, parent)
{
}
