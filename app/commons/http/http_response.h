#pragma once

#include <QByteArray>
#include <QString>

// An HTTP answer as received, with the body kept in memory (empty when it
// was streamed elsewhere).
struct HttpResponse {
    int statusCode = 0;
    QString reasonPhrase;
    QByteArray contentType;
    QByteArray body;
    QByteArray location;   // the Location header of a redirect
    QByteArray retryAfter; // the Retry-After header of a busy service
};
