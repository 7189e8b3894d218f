/*
 * Runs one start as a single coroutine, packing first and then uploading, with both stages writing
 * the same progress_. While packing, a timer samples counters shared with the packing thread;
 * while uploading, a callback pushes the figures. The coroutine can resume after its object is
 * gone, so run() keeps what it still needs in locals and checks for the object before it touches a
 * member.
 */
#include "builds/services/build_start_run.h"

#include "builds/builds_log.h"
#include "builds/services/build_services.h"
#include "commons/http/transfer_cancel.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int packingPollInterval = 50; // ms

void deleteArchive(const QString& path)
{
    if (QFile::exists(path) && QFile::remove(path))
        qCInfo(lcBuilds) << "Zip file deleted.";
    else
        qCInfo(lcBuilds) << "Zip file does not exist.";
}

} // namespace

BuildStartRun::BuildStartRun(QString folder, IgnoreRules rules, APIRequest::Fields fields,
                             QObject* parent)
    : QObject(parent)
    , folder_(std::move(folder))
    , rules_(std::move(rules))
    , fields_(std::move(fields))
{
    packingPoll_.setInterval(packingPollInterval);
    connect(&packingPoll_, &QTimer::timeout, this, &BuildStartRun::showPackingProgress);
}

BuildStartRun::~BuildStartRun()
{
    // Packing still running stops; its thread deletes what it wrote. An
    // aborted upload resumes the run at once, inside this destructor: it must
    // neither report nor go on.
    leaving_ = true;
    blockSignals(true);
    cancel();
}

QString BuildStartRun::archivePath() const
{
    return folder_ + QLatin1Char('/') + QLatin1String(archiveName);
}

QCoro::Task<BuildStartRun::Result> BuildStartRun::run()
{
    QPointer<BuildStartRun> self(this);
    const QString archive = archivePath();
    Result result;
    // Held by the coroutine as well as by packing_, through which cancel() and the timer reach it,
    // so the state outlives this object if it is destroyed during packing.
    auto packing = std::make_shared<ProjectPacking::State>();
    packing_ = packing;
    progress_ = StartProgress{};
    packingPoll_.start();
    emit progressChanged();
    result.packed = co_await ProjectPacking::run(folder_, rules_, archive,
                                                 ProjectArchiver::defaultLimit, packing);
    // An archive finished before the cancellation took effect has no other owner left, so it is
    // deleted here, using only locals.
    if (!self) {
        if (result.packed.outcome == PackOutcome::ready)
            deleteArchive(archive);
        co_return result;
    }
    packingPoll_.stop();
    packing_.reset();
    if (result.packed.outcome != PackOutcome::ready)
        co_return result;

    auto* upload = new TransferCancel(this);
    upload_ = upload;
    progress_ =
        StartProgress{StartProgress::Phase::uploading, 0, 0, 0, QFileInfo(archive).size(), 0};
    uploadClock_.start();
    emit progressChanged();
    APIRequest::UploadProgress reporting{
        this, [this](qint64 sent, qint64 total) { showUploadProgress(sent, total); }, upload};
    result.answer = co_await BuildServices::buildStart(archive, fields_, reporting);
    deleteArchive(archive);
    // Inside the destructor the QPointer is still set, because only ~QObject clears it, so
    // leaving_ covers that case. The pointer is tested first since leaving_ is itself a member.
    if (!self || leaving_)
        co_return result;
    result.uploadCancelled = upload->isCancelled();
    upload->deleteLater();
    result.sentWhole = progress_ && progress_->phase == StartProgress::Phase::waiting;
    co_return result;
}

void BuildStartRun::cancel()
{
    if (packing_)
        packing_->cancel = true;
    if (upload_)
        upload_->cancel();
}

void BuildStartRun::showPackingProgress()
{
    if (!packing_ || !progress_)
        return;
    const PackProgress packed = packing_->progress();
    progress_->filesDone = packed.filesDone;
    progress_->fileCount = packed.fileCount;
    progress_->bytesDone = packed.bytesDone;
    progress_->totalBytes = packed.totalBytes;
    emit progressChanged();
}

void BuildStartRun::showUploadProgress(qint64 sent, qint64 total)
{
    if (!progress_ || progress_->phase != StartProgress::Phase::uploading)
        return;
    progress_->bytesDone = sent;
    // Without a known total, the archive size set by run() stays.
    if (total > 0)
        progress_->totalBytes = total;
    // From here on the guard above drops further reports, and run() reads this phase to fill
    // sentWhole.
    if (total > 0 && sent >= total)
        progress_->phase = StartProgress::Phase::waiting;
    // At least 1 ms, so the division is defined. The rate is the average since the upload began:
    // 500000 bytes after 250 ms give 2000000 per second.
    const qint64 elapsed = std::max<qint64>(1, uploadClock_.elapsed());
    progress_->bytesPerSecond = sent * 1000 / elapsed;
    emit progressChanged();
}
