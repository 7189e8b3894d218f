#pragma once

#include "builds/packaging/ignore_rules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// One entry of the upload archive.
struct ProjectEntry {
    QString name; // "/"-separated; a directory's name ends with "/"
    QString path; // where its content is read (symbolic links already followed)
    bool isDirectory = false;
    qint64 size = 0;
    qint64 modified = 0;     // seconds since the epoch
    quint32 permissions = 0; // Unix mode bits
};

// An entry of the folder that cannot be packed at all, left out.
struct SkippedEntry {
    enum class Kind { namedPipe, socket, device, linkLoop, brokenLink };
    QString name; // relative to the project folder
    Kind kind;
    bool operator==(const SkippedEntry&) const = default;
};

// A file or folder whose content cannot be read, which stops packing.
struct UnreadableEntry {
    enum class Reason { permissionDenied, missing, changed, readError };
    QString name; // relative to the project folder
    Reason reason;
    bool operator==(const UnreadableEntry&) const = default;

    // The reason for an errno value.
    static Reason reasonOf(int error);
};

// What packing a project folder takes, in archive order.
struct ProjectListing {
    QList<ProjectEntry> entries;
    QStringList excluded; // top-level names the rules leave out; directories end with "/"
    QList<SkippedEntry> skipped;
    std::optional<UnreadableEntry> unreadable; // the first folder that could not be listed
    int fileCount = 0;
    qint64 totalBytes = 0; // of the files
    bool cancelled = false;

    // Walks the folder. Top-level entries are matched against the rules;
    // symbolic links are followed, but a directory already on the path being
    // walked is never entered again. Named pipes, sockets, devices, link loops
    // and links to nothing are skipped and listed.
    static ProjectListing scan(const QString& folderPath, const IgnoreRules& rules,
                               const std::atomic<bool>* cancel = nullptr);
};
