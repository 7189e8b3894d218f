#pragma once

#include "builds/packaging/project_listing.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

// What a start will upload from a project folder, with the packer's own rules:
// how many files and bytes, the largest files, what the ignore rules leave
// out at the top of the folder, and what cannot be packed at all.
struct ProjectPreview {
    static constexpr int largestCount = 5;

    int fileCount = 0;
    qint64 totalBytes = 0;
    QList<std::pair<QString, qint64>> largest; // archive name and size, largest first
    QStringList excluded;                      // directories end with "/"
    QList<SkippedEntry> skipped;               // what cannot be packed at all
    bool ignoreFileUnreadable = false;
    // The project file ".quorix" as listed: its size when the folder holds one
    // that is uploaded, and whether the rules leave it out.
    std::optional<qint64> quorixFileBytes;
    bool quorixFileExcluded = false;

    // The same upload once a ".quorix" of `bytes` has been written (nothing
    // changes when the rules leave it out).
    ProjectPreview withQuorixFile(qint64 bytes) const;

    static ProjectPreview of(const ProjectListing& listing);
    // Reads ".quorixignore" and lists the folder on a thread of its own.
    static QCoro::Task<ProjectPreview> compute(QString folderPath,
                                               std::shared_ptr<std::atomic<bool>> cancel);
};
