/*
 * Builds the summary of an upload from a folder listing. The background job reads the ignore
 * rules, scans with them and condenses the listing through `of`; `withQuorixFile` adjusts a
 * finished summary by arithmetic, without another scan. Both cut the largest files with the same
 * helper, so order and length agree.
 */
#include "builds/packaging/project_preview.h"

#include "builds/packaging/ignore_rules.h"
#include "builds/packaging/project_listing.h"
#include "commons/utils/background.h"

#include <algorithm>

namespace {

const QString quorixFileName = QStringLiteral(".quorix");

void keepLargest(QList<std::pair<QString, qint64>>& files)
{
    // Equal sizes are ordered by name, so the result does not depend on scan order: a and b of 10
    // bytes each give a, then b.
    const auto bySize = [](const auto& a, const auto& b) {
        return a.second > b.second || (a.second == b.second && a.first < b.first);
    };
    const qsizetype kept = std::min<qsizetype>(ProjectPreview::largestCount, files.size());
    std::partial_sort(files.begin(), files.begin() + kept, files.end(), bySize);
    files.resize(kept);
}

} // namespace

ProjectPreview ProjectPreview::of(const ProjectListing& listing)
{
    ProjectPreview preview;
    preview.fileCount = listing.fileCount;
    preview.totalBytes = listing.totalBytes;
    preview.excluded = listing.excluded;
    preview.skipped = listing.skipped;
    for (const ProjectEntry& entry : listing.entries) {
        if (entry.isDirectory)
            continue;
        preview.largest.append({entry.name, entry.size});
        if (entry.name == quorixFileName)
            preview.quorixFileBytes = entry.size;
    }
    keepLargest(preview.largest);
    return preview;
}

// With 3 files, 100 bytes in all and a listed project file of 20, writing 50 gives 3 files and 130
// bytes; with none listed it gives 4 files and 150.
ProjectPreview ProjectPreview::withQuorixFile(qint64 bytes) const
{
    if (quorixFileExcluded || ignoreFileUnreadable)
        return *this;
    ProjectPreview written = *this;
    written.fileCount += quorixFileBytes ? 0 : 1;
    // Needs the old size, so `quorixFileBytes` may be overwritten only after this line.
    written.totalBytes += bytes - quorixFileBytes.value_or(0);
    written.quorixFileBytes = bytes;
    written.largest.removeIf([](const auto& file) { return file.first == quorixFileName; });
    written.largest.append({quorixFileName, bytes});
    keepLargest(written.largest);
    return written;
}

QCoro::Task<ProjectPreview> ProjectPreview::compute(QString folderPath,
                                                    std::shared_ptr<std::atomic<bool>> cancel)
{
    return runInBackground<ProjectPreview>([folderPath, cancel] {
        const std::optional<IgnoreRules> rules = IgnoreRules::read(folderPath);
        if (!rules) {
            ProjectPreview unreadable;
            unreadable.ignoreFileUnreadable = true;
            return unreadable;
        }
        const IgnoreRules applied = rules->withBuiltIns();
        ProjectPreview preview = of(ProjectListing::scan(folderPath, applied, cancel.get()));
        // Asked of the rules rather than the listing, so the answer holds even when the folder has
        // no such file yet.
        preview.quorixFileExcluded = applied.excludesFile(quorixFileName);
        return preview;
    });
}
