#pragma once

#include "builds/models/build_failure.h"
#include "builds/models/build_log.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

// The failures of a build log, recognised as the log arrives (a live stream or
// the full log alike) on a thread of their own, so that the window never waits
// for a scan. A replaced log is scanned again from its start. Notifies
// `changed` at most a few times a second.
class BuildFailures : public QObject {
    Q_OBJECT
public:
    // The shortest time between two `changed`, and between the starts of two scans.
    static constexpr int changeIntervalMs = 250;
    static constexpr int scanIntervalMs = 50;

    explicit BuildFailures(const BuildLog& log, QObject* parent = nullptr);
    ~BuildFailures() override;

    // In log order, as BuildFailureScanner keeps them.
    const QList<BuildFailure>& failures() const { return failures_; }
    qsizetype errorCount() const { return errorCount_; }
    qsizetype warningCount() const { return warningCount_; }
    std::optional<BuildFailure> firstCause() const { return firstCause_; }
    // The whole log is scanned and its failures told.
    bool isIdle() const;

signals:
    void changed();

private:
    struct Scan;
    struct Result;

    void scheduleScan();
    void startScan();
    QCoro::Task<> runScan(std::shared_ptr<Scan> scan, QList<BuildLog::SharedPiece> pieces);
    void finishScan(const Result& result);
    void notifyChange();
    void publish();

    const BuildLog& log_;
    std::shared_ptr<Scan> scan_;
    qsizetype scannedBytes_ = 0;
    bool scanning_ = false;
    QTimer scanTimer_;
    QTimer changeTimer_;
    QElapsedTimer sinceScan_;
    QElapsedTimer sinceChange_;
    QList<BuildFailure> failures_;
    qsizetype errorCount_ = 0;
    qsizetype warningCount_ = 0;
    std::optional<BuildFailure> firstCause_;
};
