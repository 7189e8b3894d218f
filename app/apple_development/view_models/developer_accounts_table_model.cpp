/*
 * Defines the developer accounts table through getters cut to the number of headings: three
 * headings keep key, name and manager, while six keep all five getters.
 */
#include "apple_development/view_models/developer_accounts_table_model.h"

// headings is copied, not moved, because another argument reads its size.
DeveloperAccountsTableModel::DeveloperAccountsTableModel(QStringList headings, QObject* parent)
    : RecordTableModel(headings,
                       QList<Field>{[](const DeveloperAccount& a) { return a.key; },
                                    [](const DeveloperAccount& a) { return a.name; },
                                    [](const DeveloperAccount& a) { return a.manager; },
                                    [](const DeveloperAccount& a) { return a.appleId; },
                                    [](const DeveloperAccount& a) { return a.apiKeyId; }}
                           .mid(0, headings.size()),
                       standardPageSize, parent)
{
}
