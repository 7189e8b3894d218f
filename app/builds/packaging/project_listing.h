#pragma once

#include "builds/packaging/ignore_rules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

// One entry of the upload archive.
struct ProjectEntry {
    QString name;        // "/"-separated; a directory's name ends with "/"
    QString path;        // where its content is read (symbolic links already followed)
    bool isDirectory = false;
    qint64 size = 0;
    qint64 modified = 0;      // seconds since the epoch
    quint32 permissions = 0;  // Unix mode bits
};

// What packing a project folder takes, in archive order.
struct ProjectListing {
    QList<ProjectEntry> entries;
    QStringList excluded;  // top-level names the rules leave out; directories end with "/"
    int fileCount = 0;
    qint64 totalBytes = 0;  // of the files
    bool cancelled = false;

    // Walks the folder. Top-level entries are matched against the rules;
    // symbolic links are followed, but a directory already on the path being
    // walked is never entered again (and is logged). Entries that are neither
    // files nor directories are ignored.
    static ProjectListing scan(const QString& folderPath, const IgnoreRules& rules,
                               const std::atomic<bool>* cancel = nullptr);
};
