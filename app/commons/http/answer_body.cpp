#include "commons/http/answer_body.h"

#include <QNetworkReply>

AnswerBody::AnswerBody(QNetworkReply* reply, qint64 maxKeptBytes, const BodyTarget* target)
{
    const auto toTarget = [reply, target] {
        return target && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 2;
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
        const QByteArray bytes = reply->readAll();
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
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [kept = state_] { kept->takeIn(); });
}
