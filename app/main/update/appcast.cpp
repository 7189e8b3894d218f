/*
 * Turns the bytes of an update feed into a list of releases in one forward pass. fromXml scans for
 * item elements without a namespace and lends its stream reader to readItem, which consumes that
 * item up to its end tag, so the scan resumes right behind it. Both share the reader's position
 * and error state, so an error met inside an item also decides what fromXml returns.
 */
#include "main/update/appcast.h"

#include <QHash>
#include <QXmlStreamReader>

namespace {

const QString sparkleNamespace =
    QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// The Sparkle fields that an item gives either as an element of its own or as
// an attribute of its enclosure; the element wins.
const QStringList itemFields = {QStringLiteral("version"), QStringLiteral("os"),
                                QStringLiteral("minimumSystemVersion"),
                                QStringLiteral("maximumSystemVersion")};

// Reads from the item's start tag to its end tag.
AppcastItem readItem(QXmlStreamReader& reader)
{
    AppcastItem item;
    QHash<QString, QString> fromElements;
    QHash<QString, QString> fromEnclosure;
    while (reader.readNextStartElement()) {
        const bool isSparkle = reader.namespaceUri() == sparkleNamespace;
        const QString name = reader.name().toString();
        if (isSparkle && itemFields.contains(name)) {
            // readElementText already stops at the field's end tag. Calling skipCurrentElement
            // after it would swallow the rest of the item, hence the continue.
            fromElements.insert(name, reader.readElementText().trimmed());
            continue;
        }
        if (isSparkle && name == QLatin1String("criticalUpdate")) {
            item.critical = true;
        } else if (!isSparkle && reader.namespaceUri().isEmpty() &&
                   name == QLatin1String("enclosure")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            item.url = QUrl(attributes.value(QStringLiteral("url")).toString().trimmed());
            for (const QString& field : itemFields) {
                if (attributes.hasAttribute(sparkleNamespace, field))
                    fromEnclosure.insert(
                        field, attributes.value(sparkleNamespace, field).toString().trimmed());
            }
        }
        reader.skipCurrentElement();
    }
    const auto field = [&](const QString& name) {
        // An element that is present but empty still wins: an empty sparkle:os beside an enclosure
        // that says "windows" gives an empty os. A field found in neither place is empty too.
        return fromElements.value(name, fromEnclosure.value(name));
    };
    item.version = field(QStringLiteral("version"));
    item.os = field(QStringLiteral("os"));
    item.minimumSystemVersion = field(QStringLiteral("minimumSystemVersion"));
    item.maximumSystemVersion = field(QStringLiteral("maximumSystemVersion"));
    return item;
}

} // namespace

Appcast Appcast::fromXml(const QByteArray& document)
{
    Appcast appcast;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.namespaceUri().isEmpty() &&
            reader.name() == QLatin1String("item"))
            appcast.items.append(readItem(reader));
    }
    // Items read before the error are dropped as well: a feed cut off after two complete items
    // gives none, not two.
    if (reader.hasError())
        return {};
    return appcast;
}
