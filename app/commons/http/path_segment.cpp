/*
 * Percent-encodes a text's UTF-8 bytes for a request path.
 */
#include "commons/http/path_segment.h"

#include <QUrl>

QString pathSegment(const QString& text)
{
    // The encoded bytes are pure ASCII, so Latin-1 loses nothing: "a/b" gives "a%2Fb".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
