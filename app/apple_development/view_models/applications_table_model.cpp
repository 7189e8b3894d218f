/*
 * Defines the applications table through five getters, listed in the order of the data headings;
 * the last one shows the record's toString, and paging and record storage are left to the base
 * model.
 */
#include "apple_development/view_models/applications_table_model.h"

ApplicationsTableModel::ApplicationsTableModel(QStringList headings, QObject* parent)
    : RecordTableModel(std::move(headings),
                       {[](const Application& a) { return a.key; },
                        [](const Application& a) { return a.name; },
                        [](const Application& a) { return a.appleName; },
                        [](const Application& a) { return a.bundleId; },
                        [](const Application& a) { return a.toString(); }},
                       standardPageSize, parent)
{
}
