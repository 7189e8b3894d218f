#include "builds/view_models/build_failures.h"

#include "builds/models/build_failure_scanner.h"
#include "builds/models/build_log.h"
#include "commons/utils/background.h"

#include <QPointer>
#include <algorithm>
#include <cstring>

// The scan reads the log on a thread of its own. The window's thread hands it
// BuildLog::sharedPieces(): views of text that is never written again, each
// holding a share of its block. So the scan reads without a lock while the
// window's thread appends to the log (which writes only after those views, and
// may grow its list of blocks), and even after the log was replaced or the
// screen closed; the window's thread pays only for the list of new pieces.
// A scan owns its state while it runs; a replaced log gets a new state, and
// the result of a scan of the old one is dropped.
struct BuildFailures::Scan {
    BuildFailureScanner scanner;
    qsizetype lineIndex = 0;
    // The beginning of the line that the last piece left unfinished, no longer
    // than the scanner looks at.
    QByteArray unfinished;
    bool inLine = false;

    void read(QByteArrayView bytes)
    {
        const char* at = bytes.data();
        const char* const end = at + bytes.size();
        while (at != end) {
            const auto* feed =
                static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)));
            const char* const lineEnd = feed ? feed : end;
            if (!inLine && feed) {
                scanner.addLine(QByteArrayView(at, lineEnd), lineIndex);
            } else {
                const qsizetype room = BuildFailureScanner::examinedBytes - unfinished.size();
                unfinished.append(at, std::clamp<qsizetype>(lineEnd - at, 0, room));
                inLine = true;
                if (feed) {
                    scanner.addLine(unfinished, lineIndex);
                    unfinished.clear();
                    inLine = false;
                }
            }
            if (!feed)
                break;
            ++lineIndex;
            at = feed + 1;
        }
    }
};

struct BuildFailures::Result {
    std::shared_ptr<Scan> scan;
    QList<BuildFailure> failures;
    qsizetype errorCount = 0;
    qsizetype warningCount = 0;
    std::optional<BuildFailure> firstCause;
};

BuildFailures::BuildFailures(const BuildLog& log, QObject* parent)
    : QObject(parent)
    , log_(log)
    , scan_(std::make_shared<Scan>())
{
    scanTimer_.setSingleShot(true);
    changeTimer_.setSingleShot(true);
    connect(&scanTimer_, &QTimer::timeout, this, &BuildFailures::startScan);
    connect(&changeTimer_, &QTimer::timeout, this, &BuildFailures::publish);
    connect(&log, &BuildLog::appended, this, &BuildFailures::scheduleScan);
    connect(&log, &BuildLog::replaced, this, [this] {
        scan_ = std::make_shared<Scan>();
        scannedBytes_ = 0;
        const bool hadFailures = !failures_.isEmpty() || firstCause_;
        failures_.clear();
        errorCount_ = 0;
        warningCount_ = 0;
        firstCause_.reset();
        if (hadFailures)
            notifyChange();
        scheduleScan();
    });
    sinceScan_.start();
    sinceChange_.start();
    scheduleScan();
}

BuildFailures::~BuildFailures() = default;

bool BuildFailures::isIdle() const
{
    return !scanning_ && !scanTimer_.isActive() && !changeTimer_.isActive() &&
           scannedBytes_ == log_.size();
}

void BuildFailures::scheduleScan()
{
    if (scanning_ || scanTimer_.isActive())
        return;
    scanTimer_.start(int(std::max<qint64>(0, scanIntervalMs - sinceScan_.elapsed())));
}

void BuildFailures::startScan()
{
    if (scanning_ || scannedBytes_ >= log_.size())
        return;
    QList<BuildLog::SharedPiece> pieces = log_.sharedPieces(scannedBytes_);
    scannedBytes_ = log_.size();
    scanning_ = true;
    sinceScan_.restart();
    runScan(scan_, std::move(pieces));
}

QCoro::Task<> BuildFailures::runScan(std::shared_ptr<Scan> scan,
                                     QList<BuildLog::SharedPiece> pieces)
{
    const QPointer<BuildFailures> self(this);
    // Named before it is awaited: a temporary turned into the coroutine's
    // parameter would be destroyed twice.
    std::function<Result()> work = [scan, pieces] {
        for (const BuildLog::SharedPiece& piece : pieces)
            scan->read(piece.bytes);
        // What was found so far, with the unfinished last line and an open
        // block taken as they stand; the scan goes on from where it is.
        BuildFailureScanner sofar = scan->scanner;
        if (scan->inLine)
            sofar.addLine(scan->unfinished, scan->lineIndex);
        sofar.finish();
        return Result{scan, sofar.failures(), sofar.errorCount(), sofar.warningCount(),
                      sofar.firstCause()};
    };
    const Result result = co_await runInBackground<Result>(std::move(work));
    if (self)
        self->finishScan(result);
}

void BuildFailures::finishScan(const Result& result)
{
    scanning_ = false;
    const auto differs = [this, &result] {
        return result.errorCount != errorCount_ || result.warningCount != warningCount_ ||
               result.failures.size() != failures_.size() ||
               (!failures_.isEmpty() &&
                (result.failures.back().message != failures_.back().message ||
                 result.failures.back().lineCount != failures_.back().lineCount));
    };
    if (result.scan == scan_ && differs()) {
        failures_ = result.failures;
        errorCount_ = result.errorCount;
        warningCount_ = result.warningCount;
        firstCause_ = result.firstCause;
        notifyChange();
    }
    if (scannedBytes_ < log_.size())
        scheduleScan();
}

void BuildFailures::notifyChange()
{
    if (changeTimer_.isActive())
        return;
    changeTimer_.start(int(std::max<qint64>(0, changeIntervalMs - sinceChange_.elapsed())));
}

void BuildFailures::publish()
{
    sinceChange_.restart();
    emit changed();
}
