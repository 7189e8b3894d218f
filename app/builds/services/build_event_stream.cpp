#include "builds/services/build_event_stream.h"

#include "builds/builds_log.h"
#include "commons/http/http_limits.h"
#include "commons/http/redirect_policy.h"

#include <QTimer>

namespace {

// Bytes taken in per turn of the event loop.
constexpr qsizetype sliceBytes = 256 * 1024;

} // namespace

BuildEventStream::BuildEventStream(QUrl url, Open open, QObject* parent)
    : QObject(parent)
    , open_(std::move(open))
    , reader_([this](const ServerSentEvent& event) {
        if (!cancelled_)
            emit eventReceived(event);
    })
{
    request(url);
}

BuildEventStream::~BuildEventStream()
{
    cancel();
}

void BuildEventStream::request(const QUrl& url)
{
    url_ = url;
    reply_ = open_(url);
    reply_->setParent(this);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &BuildEventStream::onMetaData);
    connect(reply_, &QNetworkReply::readyRead, this, &BuildEventStream::scheduleRead);
    connect(reply_, &QNetworkReply::finished, this, [this] {
        finished_ = true;
        if (reply_->error() != QNetworkReply::NoError &&
            reply_->error() != QNetworkReply::OperationCanceledError) {
            failed_ = true;
            qCDebug(lcBuilds) << "SSE error:" << reply_->errorString();
        }
        scheduleRead();
    });
}

// A redirect is followed at once; its body is never read as events. Events
// come as they are (the request asks for no encoding): an encoded stream
// cannot be read.
void BuildEventStream::onMetaData()
{
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray encoding = reply_->rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0) {
        fail(QStringLiteral("events in an encoding not asked for: ") +
             QString::fromLatin1(encoding));
        return;
    }
    const QByteArray location = reply_->rawHeader("Location");
    if (!RedirectPolicy::isRedirect(status) || location.isEmpty())
        return;
    if (redirects_ == HttpLimits::maxRedirects) {
        fail(QStringLiteral("more than %1 redirects").arg(HttpLimits::maxRedirects));
        return;
    }
    const auto next = RedirectPolicy::next(url_, location);
    if (const auto* refusal = std::get_if<QString>(&next)) {
        fail(*refusal);
        return;
    }
    ++redirects_;
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
    qCDebug(lcBuilds) << "SSE redirected to"
                      << std::get<QUrl>(next).toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    request(std::get<QUrl>(next));
}

void BuildEventStream::fail(const QString& reason)
{
    qCWarning(lcBuilds).noquote() << "SSE closed:" << reason;
    failed_ = true;
    cancel();
    emit ended();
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
    // Only a 2xx body holds events; an error answer's body is left unread.
    const bool events =
        reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 2;
    // One buffer for every slice: a fresh block of this size per read would
    // be mapped and unmapped by the allocator each time.
    slice_.resize(sliceBytes);
    const qint64 read = reply_->read(slice_.data(), sliceBytes);
    const bool readable =
        !events || reader_.feed(QByteArrayView(slice_).first(std::max<qint64>(read, 0)));
    if (!self || cancelled_ || !reply_)
        return;
    if (!readable) {
        fail(QStringLiteral("a line or an event larger than %1 bytes")
                 .arg(HttpLimits::maxEventStreamBytes));
        return;
    }
    if (reply_->bytesAvailable() > 0)
        scheduleRead();
    else if (finished_) {
        cancelled_ = true;
        emit ended();
    }
}
