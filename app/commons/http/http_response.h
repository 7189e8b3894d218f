#pragma once

#include <QByteArray>
#include <QString>

// An HTTP answer as received, for callers that want the bytes undecoded.
struct HttpResponse {
    int statusCode = 0;
    QString reasonPhrase;
    QByteArray contentType;
    QByteArray body;
    QByteArray location; // the Location header of a redirect
};
