#pragma once

#include "builds/packaging/project_listing.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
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

    static ProjectPreview of(const ProjectListing& listing);
    // Reads ".quorixignore" and lists the folder on a thread of its own.
    static QCoro::Task<ProjectPreview> compute(QString folderPath,
                                               std::shared_ptr<std::atomic<bool>> cancel);
};
