#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// One release of the client as the appcast lists it. The texts are kept as
// written; reading them as versions is the reader's choice.
struct AppcastItem {
    QString version;              // sparkle:version of the item, else of its enclosure
    QString os;                   // sparkle:os; empty when the release serves every system
    QString minimumSystemVersion; // empty when unbounded
    QString maximumSystemVersion; // empty when unbounded
    bool critical = false;        // carries the sparkle:criticalUpdate tag
    QUrl url;                     // the enclosure's address
};

// The releases of an appcast (an RSS feed with Sparkle's attributes).
struct Appcast {
    QList<AppcastItem> items;

    // No items when the document is not well-formed XML.
    static Appcast fromXml(const QByteArray& document);
};
