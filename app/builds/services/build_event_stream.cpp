#include "builds/services/build_event_stream.h"

#include "builds/builds_log.h"

#include <QTimer>

namespace {

// Bytes taken in per turn of the event loop.
constexpr qsizetype sliceBytes = 256 * 1024;

} // namespace

BuildEventStream::BuildEventStream(QNetworkReply* reply, QObject* parent)
    : QObject(parent)
    , reply_(reply)
    , reader_([this](const ServerSentEvent& event) {
        if (!cancelled_)
            emit eventReceived(event);
    })
{
    reply_->setParent(this);
    connect(reply_, &QNetworkReply::readyRead, this, &BuildEventStream::scheduleRead);
    connect(reply_, &QNetworkReply::finished, this, [this] {
        finished_ = true;
        if (reply_->error() != QNetworkReply::NoError && reply_->error() != QNetworkReply::OperationCanceledError) {
            failed_ = true;
            qCDebug(lcBuilds) << "SSE error:" << reply_->errorString();
        }
        scheduleRead();
    });
}

BuildEventStream::~BuildEventStream()
{
    cancel();
}

void BuildEventStream::cancel()
{
    cancelled_ = true;
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
}

void BuildEventStream::scheduleRead()
{
    if (readScheduled_ || cancelled_)
        return;
    readScheduled_ = true;
    QTimer::singleShot(0, this, &BuildEventStream::readSlice);
}

void BuildEventStream::readSlice()
{
    readScheduled_ = false;
    if (cancelled_ || !reply_)
        return;
    QPointer<BuildEventStream> self(this);
    // One buffer for every slice: a fresh block of this size per read would
    // be mapped and unmapped by the allocator each time.
    slice_.resize(sliceBytes);
    const qint64 read = reply_->read(slice_.data(), sliceBytes);
    const bool readable = reader_.feed(QByteArrayView(slice_).first(std::max<qint64>(read, 0)));
    if (!self || cancelled_ || !reply_)
        return;
    if (!readable) {
        qCWarning(lcBuilds) << "SSE line longer than" << HttpLimits::maxEventStreamLineBytes
                            << "bytes: the stream is closed";
        failed_ = true;
        cancel();
        emit ended();
        return;
    }
    if (reply_->bytesAvailable() > 0)
        scheduleRead();
    else if (finished_) {
        cancelled_ = true;
        emit ended();
    }
}
