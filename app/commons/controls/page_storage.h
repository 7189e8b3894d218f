#pragma once

#include <QString>
#include <QVariant>

// State kept for a page across rebuilds of its views, by a key the page gives
// (e.g. "builds/start/advanced"). Lives as long as the process.
class PageStorage {
public:
    static QVariant read(const QString& key);
    static void write(const QString& key, const QVariant& value);
    static void clear();
};
