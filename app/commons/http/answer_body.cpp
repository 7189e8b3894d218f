#include "commons/http/answer_body.h"

#include "commons/http/http_limits.h"

#include <QNetworkReply>
#include <QTimer>

AnswerBody::AnswerBody(QNetworkReply* reply, qint64 maxKeptBytes, const BodyTarget* target)
    : reply_(reply)
{
    const auto toTarget = [reply, target] {
        return target &&
               reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 2;
    };
    const auto capOf = [toTarget, target, maxKeptBytes] {
        return toTarget() ? target->maxBytes : maxKeptBytes;
    };
    State* state = state_.get();
    const auto refuse = [reply, state](qint64 cap) {
        state->exceededCap = cap;
        state->kept.clear();
        reply->abort();
    };
    state->takeIn = [reply, target, toTarget, capOf, refuse, state] {
        if (state->exceededCap || state->targetFailed || reply->bytesAvailable() == 0)
            return;
        const QByteArray bytes = reply->read(HttpLimits::targetReadBufferBytes);
        state->received += bytes.size();
        if (state->received > capOf()) {
            refuse(capOf());
        } else if (!toTarget()) {
            state->kept += bytes;
        } else if (!target->write(bytes)) {
            state->targetFailed = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [reply, capOf, refuse, kept = state_] {
                         const qint64 announced =
                             reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                         if (!kept->exceededCap && announced > capOf())
                             refuse(capOf());
                     });
    // A piece per turn of the event loop: the rest waits for the next turn,
    // unless the reading has ended by then (the reply outlives its reading).
    state->takeTurn = [reply, state, reading = std::weak_ptr<State>(state_)] {
        state->takeIn();
        if (state->continues || state->exceededCap || state->targetFailed ||
            reply->bytesAvailable() == 0)
            return;
        state->continues = true;
        QTimer::singleShot(0, reply, [reading] {
            if (const std::shared_ptr<State> next = reading.lock()) {
                next->continues = false;
                next->takeTurn();
            }
        });
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [kept = state_] { kept->takeTurn(); });
    // The transport holds a bounded amount for the reader once the transfer runs.
    if (target)
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [reply] { reply->setReadBufferSize(HttpLimits::targetReadBufferBytes); });
}

bool AnswerBody::takeMore()
{
    state_->takeIn();
    return !state_->exceededCap && !state_->targetFailed && reply_->bytesAvailable() > 0;
}
