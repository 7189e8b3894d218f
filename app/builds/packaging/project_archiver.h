#pragma once

#include "builds/packaging/project_listing.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

// How far packing has come.
struct PackProgress {
    int filesDone = 0;
    int fileCount = 0;
    qint64 bytesDone = 0;
    qint64 totalBytes = 0;
};

enum class PackOutcome { ready, tooLarge, cancelled, failed };

struct PackResult {
    PackOutcome outcome = PackOutcome::failed;
    std::optional<UnreadableEntry> unreadable; // the file that failed packing, if one did
};

// Writes a project listing as a zip archive. Files are read and deflated in
// parallel on every core, in pieces of at most `pieceSize` bytes, and written
// raw in listing order; content that is already compressed is stored. Memory
// stays bounded whatever the files' sizes: about `bytesInFlightPerThread` of
// pieces read ahead of the writer per thread, plus one piece being worked on
// by each. Each entry carries its modification time (also exact, in an
// extended-timestamp field) and Unix permission bits; large entries and
// archives of many entries take the ZIP64 form.
class ProjectArchiver {
public:
    static constexpr qint64 defaultLimit = 500'000'000;
    static constexpr qint64 pieceSize = 1024 * 1024;
    static constexpr qint64 bytesInFlightPerThread = 8 * pieceSize;

    struct Options {
        qint64 limit = defaultLimit; // the archive may hold at most this many bytes
        int threads = 0;             // 0: one per core
        // Called on the packing thread after every piece written.
        std::function<void(const PackProgress&)> progress;
        const std::atomic<bool>* cancel = nullptr;
    };

    // Creates the archive, replacing any file of that name. Writing stops as
    // soon as the archive passes the limit; on any outcome but ready the file
    // is deleted.
    static PackResult write(const ProjectListing& listing, const QString& archivePath,
                            const Options& options);

    // Whether a file of this name is stored rather than deflated.
    static bool isAlreadyCompressed(const QString& name);
};
