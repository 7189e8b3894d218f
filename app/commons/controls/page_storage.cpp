/*
 * Keeps values in one hash shared by the whole process: an unknown key reads as an invalid
 * QVariant, and writing a key again replaces its value.
 */
#include "commons/controls/page_storage.h"

#include <QHash>

namespace {
QHash<QString, QVariant>& entries()
{
    static QHash<QString, QVariant> storage;
    return storage;
}
} // namespace

QVariant PageStorage::read(const QString& key)
{
    return entries().value(key);
}

void PageStorage::write(const QString& key, const QVariant& value)
{
    entries().insert(key, value);
}

void PageStorage::clear()
{
    entries().clear();
}
