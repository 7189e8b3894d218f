#include "commons/http/answer_body.h"

#include "commons/http/content_decoder.h"
#include "commons/http/http_limits.h"
#include "commons/utils/background.h"

#include <QByteArrayList>
#include <QCoroFuture>
#include <QCoroTimer>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>

namespace {

// What one piece of decoding brought: the whole body so far when it is kept,
// else the pieces for the target.
struct Decoded {
    QByteArray kept;
    QByteArrayList pieces;
    ContentDecoder::Result result = ContentDecoder::Result::needsInput;
};

} // namespace

// The reading of one reply, on the UI thread; only the decoder and the bytes
// it is given go to the decoding thread, one piece of work at a time.
struct AnswerBody::State : std::enable_shared_from_this<State> {
    State(QNetworkReply* reply, qint64 maxKeptBytes, const BodyTarget* target)
        : reply(reply)
        , target(target)
        , maxKeptBytes(maxKeptBytes)
    {
    }

    bool toTarget() const
    {
        return target &&
               reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 2;
    }
    qint64 cap() const { return toTarget() ? target->maxBytes : maxKeptBytes; }
    bool stopped() const { return exceededCap || targetFailed || unreadableEncoding || corrupt; }
    // A body for a target is read no faster than it is decoded.
    bool waitsForDecoding() const
    {
        return toTarget() && queuedBytes >= HttpLimits::targetReadBufferBytes;
    }
    bool hasMore() const
    {
        return !stopped() && reply->bytesAvailable() > 0 && !waitsForDecoding();
    }

    void refuse()
    {
        exceededCap = cap();
        kept.clear();
        queued.clear();
        reply->abort();
    }

    void onMetaData()
    {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (!stopped() && announced > cap())
            refuse();
        if (encodingKnown || stopped())
            return;
        encodingKnown = true;
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed();
        if (encoding.isEmpty() || encoding.compare("identity", Qt::CaseInsensitive) == 0)
            return;
        if (const auto readable = ContentDecoder::encodingNamed(encoding)) {
            decoder = std::make_shared<ContentDecoder>(*readable);
            return;
        }
        unreadableEncoding = encoding;
        reply->abort();
    }

    // Decoded bytes, into memory or the target.
    void take(QByteArray bytes)
    {
        decoded += bytes.size();
        if (decoded > cap())
            refuse();
        else if (!toTarget())
            kept += bytes;
        else if (!target->write(bytes))
            fail();
    }

    void fail()
    {
        targetFailed = true;
        reply->abort();
    }

    void takeIn()
    {
        if (stopped() || reply->bytesAvailable() == 0 || waitsForDecoding())
            return;
        QByteArray bytes = reply->read(HttpLimits::targetReadBufferBytes);
        received += bytes.size();
        if (received > cap()) {
            refuse();
        } else if (!decoder) {
            take(std::move(bytes));
        } else {
            queuedBytes += bytes.size();
            queued.append(std::move(bytes));
            if (!decoding)
                startDecoding();
        }
    }

    // Takes in a piece and asks for another turn while more is buffered.
    void takeTurn()
    {
        takeIn();
        if (continues || !hasMore())
            return;
        continues = true;
        QTimer::singleShot(0, reply, [reading = weak_from_this()] {
            if (const std::shared_ptr<State> next = reading.lock()) {
                next->continues = false;
                next->takeTurn();
            }
        });
    }

    // Decodes what is queued on a thread of its own: a kept body up to one
    // byte over its cap, a piece for the target no larger than a read. The
    // outcome is taken in on a later turn of the event loop, never within
    // this call.
    void startDecoding()
    {
        const bool keeping = !toTarget();
        const qint64 budget = keeping ? cap() - decoded + 1 : HttpLimits::targetReadBufferBytes;
        decoding = true;
        QFuture<Decoded> work = startInBackground<Decoded>(
            [decoder = decoder, input = std::exchange(queued, {}),
             kept = keeping ? std::exchange(kept, {}) : QByteArray(), keeping, budget]() mutable {
                for (QByteArray& piece : input)
                    decoder->feed(std::move(piece));
                Decoded out;
                out.kept = std::move(kept);
                out.result = decoder->decode(budget, [&out, keeping](QByteArray piece) {
                    if (keeping)
                        out.kept += piece;
                    else
                        out.pieces.append(std::move(piece));
                });
                return out;
            });
        queuedBytes = 0;
        work.then(reply, [reply = reply, reading = weak_from_this()](Decoded out) {
            QMetaObject::invokeMethod(
                reply,
                [reading, out = std::move(out)]() mutable {
                    if (const std::shared_ptr<State> state = reading.lock())
                        state->onDecoded(std::move(out));
                },
                Qt::QueuedConnection);
        });
    }

    void onDecoded(Decoded out)
    {
        decoding = false;
        if (!stopped())
            takeDecoded(std::move(out));
        if (!decoding && idle) {
            idle->finish();
            idle.reset();
        }
    }

    // The decoded bytes, then the end of a damaged body, more decoding, or
    // more reading.
    void takeDecoded(Decoded out)
    {
        if (!toTarget()) {
            decoded = out.kept.size();
            kept = std::move(out.kept);
            if (decoded > cap())
                refuse();
        }
        for (QByteArray& piece : out.pieces) {
            if (stopped())
                return;
            take(std::move(piece));
        }
        if (stopped())
            return;
        if (out.result == ContentDecoder::Result::corrupt) {
            corrupt = true;
            reply->abort();
        } else if (out.result == ContentDecoder::Result::outputLimit || !queued.isEmpty()) {
            startDecoding();
        } else {
            takeTurn();
        }
    }

    QNetworkReply* reply;
    const BodyTarget* target;
    qint64 maxKeptBytes;
    bool continues = false;
    QByteArray kept;
    qint64 received = 0;
    qint64 decoded = 0;
    std::optional<qint64> exceededCap;
    bool targetFailed = false;
    bool encodingKnown = false;
    std::optional<QByteArray> unreadableEncoding;
    bool corrupt = false;
    bool endsEarly = false;
    std::shared_ptr<ContentDecoder> decoder;
    QByteArrayList queued;
    qint64 queuedBytes = 0;
    bool decoding = false;
    // Told when the decoding stops, to the reading of the rest.
    std::optional<QPromise<void>> idle;
};

AnswerBody::AnswerBody(QNetworkReply* reply, qint64 maxKeptBytes, const BodyTarget* target)
    : state_(std::make_shared<State>(reply, maxKeptBytes, target))
{
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [state = state_] { state->onMetaData(); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [state = state_] { state->takeTurn(); });
    // The transport holds a bounded amount for the reader once the transfer runs.
    if (target)
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [reply] { reply->setReadBufferSize(HttpLimits::targetReadBufferBytes); });
}

QCoro::Task<> AnswerBody::takeRest()
{
    const std::shared_ptr<State> state = state_;
    for (;;) {
        state->takeIn();
        if (state->hasMore()) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            continue;
        }
        if (!state->decoding)
            break;
        QPromise<void> idle;
        const QFuture<void> stopped = idle.future();
        idle.start();
        state->idle = std::move(idle);
        co_await stopped;
    }
    state->endsEarly =
        state->decoder && !state->stopped() && state->received > 0 && !state->decoder->complete();
}

QByteArray AnswerBody::takeKept()
{
    return std::move(state_->kept);
}

qint64 AnswerBody::received() const
{
    return state_->received;
}

std::optional<qint64> AnswerBody::exceededCap() const
{
    return state_->exceededCap;
}

bool AnswerBody::targetFailed() const
{
    return state_->targetFailed;
}

std::optional<QByteArray> AnswerBody::unreadableEncoding() const
{
    return state_->unreadableEncoding;
}

bool AnswerBody::corrupt() const
{
    return state_->corrupt;
}

bool AnswerBody::endsEarly() const
{
    return state_->endsEarly;
}
