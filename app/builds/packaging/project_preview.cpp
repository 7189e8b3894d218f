#include "builds/packaging/project_preview.h"

#include "builds/packaging/background.h"
#include "builds/packaging/ignore_rules.h"
#include "builds/packaging/project_listing.h"

#include <algorithm>

ProjectPreview ProjectPreview::of(const ProjectListing& listing) {
    ProjectPreview preview;
    preview.fileCount = listing.fileCount;
    preview.totalBytes = listing.totalBytes;
    preview.excluded = listing.excluded;
    preview.skipped = listing.skipped;
    for (const ProjectEntry& entry : listing.entries) {
        if (!entry.isDirectory)
            preview.largest.append({entry.name, entry.size});
    }
    const auto bySize = [](const auto& a, const auto& b) {
        return a.second > b.second || (a.second == b.second && a.first < b.first);
    };
    const qsizetype kept = std::min<qsizetype>(largestCount, preview.largest.size());
    std::partial_sort(preview.largest.begin(), preview.largest.begin() + kept,
                      preview.largest.end(), bySize);
    preview.largest.resize(kept);
    return preview;
}

QCoro::Task<ProjectPreview> ProjectPreview::compute(QString folderPath,
                                                    std::shared_ptr<std::atomic<bool>> cancel) {
    return runInBackground<ProjectPreview>([folderPath, cancel] {
        const std::optional<IgnoreRules> rules = IgnoreRules::read(folderPath);
        if (!rules) {
            ProjectPreview unreadable;
            unreadable.ignoreFileUnreadable = true;
            return unreadable;
        }
        return of(ProjectListing::scan(folderPath, rules->withBuiltIns(), cancel.get()));
    });
}
