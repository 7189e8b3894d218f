/*
 * Runs one single-shot timer per reply and aborts the reply when it fires. Each limit picks the
 * first interval; except for a whole call, signs of progress then restart the timer.
 */
#include "commons/http/reply_deadline.h"

#include "settings.h"

#include <QNetworkReply>
#include <QTimer>

ReplyDeadline::ReplyDeadline(QNetworkReply* reply, TimeLimit limit)
{
    // As a child of the reply, the timer and its connections go away with it.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    // The lambda shares ownership of the flag, so it may fire after the ReplyDeadline is gone. The
    // flag is set first because abort() emits finished() at once, and its handlers may ask
    // expired().
    QObject::connect(timer, &QTimer::timeout, reply, [reply, expired = expired_] {
        *expired = true;
        reply->abort();
    });
    const auto idle = settings().transferIdleTimeout;
    const auto serviceWait = settings().serviceWaitTimeout;
    switch (limit) {
    case TimeLimit::wholeCall:
        timer->start(settings().requestTimeout);
        // Returning here leaves progress unconnected, so nothing extends the limit.
        return;
    case TimeLimit::slowAnswer:
        timer->start(serviceWait);
        break;
    case TimeLimit::upload: {
        timer->start(idle);
        // Progress of the upload counts until the answer begins.
        auto answering = std::make_shared<bool>(false);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, timer,
                         [answering] { *answering = true; });
        QObject::connect(reply, &QNetworkReply::uploadProgress, timer,
                         [timer, answering, idle, serviceWait](qint64 sent, qint64 total) {
                             if (*answering)
                                 return;
                             timer->start(total > 0 && sent >= total ? serviceWait : idle);
                         });
        break;
    }
    }
    const auto progressed = [timer, idle] { timer->start(idle); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, progressed);
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, progressed);
}
