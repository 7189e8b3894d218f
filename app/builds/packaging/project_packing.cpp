/*
 * Runs both steps of a packing in one background job: the folder is scanned into a listing, and
 * that same listing is then written to the archive. Both steps watch the one cancel flag in the
 * shared state, and the counts travel through that state too.
 */
#include "builds/packaging/project_packing.h"

#include "builds/packaging/project_listing.h"
#include "commons/utils/background.h"

QCoro::Task<PackResult> ProjectPacking::run(QString folderPath, IgnoreRules rules,
                                            QString archivePath, qint64 limit,
                                            std::shared_ptr<State> state)
{
    return runInBackground<PackResult>([folderPath, rules, archivePath, limit, state] {
        const ProjectListing listing =
            ProjectListing::scan(folderPath, rules.withBuiltIns(), &state->cancel);
        // Cancellation is tested first, so a cancelled scan is not reported as a failure.
        if (listing.cancelled)
            return PackResult{PackOutcome::cancelled, std::nullopt};
        if (listing.unreadable)
            return PackResult{PackOutcome::failed, listing.unreadable};
        // The totals are stored before writing begins, so the first progress report already has
        // something to be measured against.
        state->fileCount = listing.fileCount;
        state->totalBytes = listing.totalBytes;
        ProjectArchiver::Options options;
        options.limit = limit;
        options.cancel = &state->cancel;
        options.progress = [state](const PackProgress& progress) {
            state->filesDone = progress.filesDone;
            state->bytesDone = progress.bytesDone;
        };
        return ProjectArchiver::write(listing, archivePath, options);
    });
}
