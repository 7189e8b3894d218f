#pragma once

#include "builds/packaging/ignore_rules.h"
#include "builds/packaging/project_archiver.h"

#include <QCoroTask>
#include <atomic>
#include <memory>

// Packing a project folder into its upload archive on a thread of its own.
// The UI thread reads the progress and asks for cancellation through the
// shared state, which the packing thread holds for as long as it runs.
class ProjectPacking {
public:
    struct State {
        std::atomic<bool> cancel{false};
        std::atomic<int> filesDone{0};
        std::atomic<int> fileCount{0};
        std::atomic<qint64> bytesDone{0};
        std::atomic<qint64> totalBytes{0};

        PackProgress progress() const
        {
            return {filesDone.load(), fileCount.load(), bytesDone.load(), totalBytes.load()};
        }
    };

    // Lists the folder with the rules, then writes the archive (deleted again on
    // any outcome but ready). A folder that cannot be listed fails as a file
    // that cannot be read does.
    static QCoro::Task<PackResult> run(QString folderPath, IgnoreRules rules, QString archivePath,
                                       qint64 limit, std::shared_ptr<State> state);
};
