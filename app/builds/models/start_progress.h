#pragma once

#include <QtGlobal>

// How far a start has come while it packs the project, uploads the archive
// and waits for the service to answer.
struct StartProgress {
    enum class Phase { packing, uploading, waiting };

    Phase phase = Phase::packing;
    int filesDone = 0; // packing only
    int fileCount = 0; // packing only
    qint64 bytesDone = 0;
    qint64 totalBytes = 0;
    qint64 bytesPerSecond = 0; // uploading only
};
