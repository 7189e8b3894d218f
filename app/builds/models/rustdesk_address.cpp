/*
 * Builds the address from values encoded beforehand, so that fromEncoded takes their escapes as
 * they are.
 */
#include "builds/models/rustdesk_address.h"

QUrl rustdeskAddress(const QString& rustdeskId, const QString& rustdeskPassword)
{
    return QUrl::fromEncoded("rustdesk://connection/new/" + QUrl::toPercentEncoding(rustdeskId) +
                                 "?password=" + QUrl::toPercentEncoding(rustdeskPassword),
                             QUrl::StrictMode);
}
