/*
 * Checks a reply at each header and data signal; the handlers share the flag, so they may outlive
 * this object.
 */
#include "commons/http/answer_size_cap.h"

#include <QNetworkReply>

AnswerSizeCap::AnswerSizeCap(QNetworkReply* reply, qint64 maxBytes)
{
    const auto check = [reply, maxBytes, exceeded = exceeded_] {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // Without a Content-Length, announced is 0 and only the buffered bytes decide.
        if (*exceeded || (announced <= maxBytes && reply->bytesAvailable() <= maxBytes))
            return;
        *exceeded = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
}
