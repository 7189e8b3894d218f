/*
 * Checks how an update feed is read from XML and which of its releases is offered to a given
 * system. The reading tests take whole documents, built by feed(), and look at the fields of the
 * items or at the list staying empty. The selection tests skip the XML: release() builds the items
 * directly, and AppcastSelection::of picks the newest and the newest critical one for a fixed
 * system name, "linux", and the system version of the row.
 */
#include "main/update/appcast.h"
#include "main/update/appcast_selection.h"

#include <QtTest>

namespace {

// The sparkle prefix has to be declared on the root, or a parser that knows namespaces rejects the
// elements using it.
QByteArray feed(const QByteArray& items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Quorix</title>" +
           items + "</channel></rss>";
}

// The defaults stand for a release for any system, with no bounds and not critical.
AppcastItem release(const QString& version, const QString& os = {}, bool critical = false,
                    const QString& minimum = {}, const QString& maximum = {})
{
    // The values go in by position and the first four are strings, so reordering the struct's
    // members would compile and mix them up. The address ends in the version, which lets the
    // selection test recognise the item.
    return AppcastItem{version, os,       minimum,
                       maximum, critical, QUrl(QStringLiteral("https://example.test/") + version)};
}

} // namespace

class TestUpdateAppcast : public QObject {
    Q_OBJECT
private slots:
    void readsItemFields()
    {
        // The first item has both elements and enclosure attributes, with different values; the
        // second has attributes alone; the third leaves out the system and its bounds.
        const Appcast appcast = Appcast::fromXml(
            feed("<item><title>Version 1.1.0</title>"
                 "<sparkle:version>1.1.0</sparkle:version><sparkle:os>macos</sparkle:os>"
                 "<sparkle:minimumSystemVersion>12.0</sparkle:minimumSystemVersion>"
                 "<sparkle:maximumSystemVersion>15</sparkle:maximumSystemVersion>"
                 "<sparkle:criticalUpdate/>"
                 "<description><![CDATA[<p>notes</p>]]></description>"
                 "<enclosure url=\"https://example.test/a.dmg\" sparkle:version=\"9.9.9\" "
                 "sparkle:os=\"linux\" "
                 "length=\"1\" type=\"application/octet-stream\"/></item>"
                 "<item><enclosure url=\"https://example.test/b.zip\" sparkle:version=\"2.0.0\" "
                 "sparkle:os=\"windows\" sparkle:minimumSystemVersion=\"10\"/></item>"
                 "<item><sparkle:version>3.0.0</sparkle:version>"
                 "<enclosure url=\"https://example.test/c.tar.gz\"/></item>"));

        QCOMPARE(appcast.items.size(), 3);
        const AppcastItem& elements = appcast.items[0];
        QCOMPARE(elements.version, QStringLiteral("1.1.0")); // the element wins over the enclosure
        // As with the version, the element's macos wins over the linux on the enclosure.
        QCOMPARE(elements.os, QStringLiteral("macos"));
        QCOMPARE(elements.minimumSystemVersion, QStringLiteral("12.0"));
        QCOMPARE(elements.maximumSystemVersion, QStringLiteral("15"));
        QVERIFY(elements.critical);
        QCOMPARE(elements.url, QUrl(QStringLiteral("https://example.test/a.dmg")));

        const AppcastItem& attributes = appcast.items[1];
        QCOMPARE(attributes.version, QStringLiteral("2.0.0"));
        QCOMPARE(attributes.os, QStringLiteral("windows"));
        QCOMPARE(attributes.minimumSystemVersion, QStringLiteral("10"));
        QVERIFY(!attributes.critical);

        // A field that is absent reads as empty, which the selection takes as no restriction.
        QVERIFY(appcast.items[2].os.isEmpty());
        QVERIFY(appcast.items[2].maximumSystemVersion.isEmpty());
    }

    void unreadableDocument_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not xml") << QByteArray("{\"version\":\"9.0.0\"}");
        // 200 bytes end inside the closing version tag, after a complete 9.0.0. An item read that
        // far must not be offered.
        QTest::newRow("cut short")
            << feed("<item><sparkle:version>9.0.0</sparkle:version>").left(200);
        // Well formed apart from the prefix, which no xmlns attribute declares.
        QTest::newRow("undeclared prefix") << QByteArray(
            "<rss><channel><item><sparkle:version>9.0.0</sparkle:version></item></channel></rss>");
    }
    void unreadableDocument()
    {
        QFETCH(QByteArray, document);
        // A document with an error gives no items at all, not those read before the error.
        QVERIFY(Appcast::fromXml(document).items.isEmpty());
    }

    void selection_data()
    {
        QTest::addColumn<QList<AppcastItem>>("items");
        QTest::addColumn<QString>("systemVersion");
        QTest::addColumn<QString>("newest");   // empty: none
        QTest::addColumn<QString>("critical"); // empty: none

        // Versions compare number by number: 1.10.0 is above 1.9.0, though as text it would sort
        // below both others.
        QTest::newRow("highest wins, not the last")
            << QList{release("1.2.0"), release("1.10.0"), release("1.9.0")} << "12"
            << "1.10.0"
            << "";
        // The higher versions are for other systems, so the lower linux one is chosen.
        QTest::newRow("other systems left out")
            << QList{release("9.0.0", "macos"), release("8.0.0", "windows"),
                     release("1.1.0", "linux")}
            << "12"
            << "1.1.0"
            << "";
        QTest::newRow("system name in any case") << QList{release("1.1.0", "Linux")} << "12"
                                                 << "1.1.0"
                                                 << "";
        QTest::newRow("only other systems") << QList{release("9.0.0", "macos")} << "12"
                                            << ""
                                            << "";
        // "latest" cannot be compared, so the item is passed over without spoiling the choice of
        // 1.1.0.
        QTest::newRow("unreadable version skipped")
            << QList{release("latest"), release("1.1.0")} << "12"
            << "1.1.0"
            << "";
        // The release needs 13 and the system is 12, so the lower version without bounds wins.
        QTest::newRow("below the minimum system")
            << QList{release("2.0.0", {}, false, "13"), release("1.1.0")} << "12"
            << "1.1.0"
            << "";
        QTest::newRow("above the maximum system")
            << QList{release("2.0.0", {}, false, {}, "11.9"), release("1.1.0")} << "12"
            << "1.1.0"
            << "";
        // Both bounds equal the running version: 12 and 12.0.0 count as the same, and neither end
        // is shut out.
        QTest::newRow("bounds included")
            << QList{release("2.0.0", {}, false, "12", "12.0.0")} << "12"
            << "2.0.0"
            << "";
        // A bound that does not read excludes the release; it is not taken as having no bound.
        QTest::newRow("unreadable bound skipped")
            << QList{release("2.0.0", {}, false, "bookworm"), release("1.1.0")} << "12"
            << "1.1.0"
            << "";
        // Here the system's own version does not read, and the rule is the opposite: the bounds
        // are ignored, so even a minimum of 13 is met.
        QTest::newRow("unknown running system meets every range")
            << QList{release("2.0.0", {}, false, "13")} << "unknown"
            << "2.0.0"
            << "";
        // The two choices are made apart: 1.3.0 is newest but not critical, and 1.2.0 is the
        // higher of the two critical ones.
        QTest::newRow("highest critical apart from highest")
            << QList{release("1.1.0", {}, true), release("1.3.0"), release("1.2.0", {}, true)}
            << "12"
            << "1.3.0"
            << "1.2.0";
        // The system filter applies to the critical choice as well, so the windows release does
        // not count.
        QTest::newRow("critical on another system ignored")
            << QList{release("1.1.0"), release("1.2.0", "windows", true)} << "12"
            << "1.1.0"
            << "";
    }
    void selection()
    {
        QFETCH(QList<AppcastItem>, items);
        QFETCH(QString, systemVersion);
        QFETCH(QString, newest);
        QFETCH(QString, critical);
        const auto selection = AppcastSelection::of(items, QStringLiteral("linux"), systemVersion);
        // No choice becomes an empty string, matching the empty columns of the rows.
        QCOMPARE(selection.newest ? selection.newest->item.version : QString(), newest);
        QCOMPARE(selection.newestCritical ? selection.newestCritical->item.version : QString(),
                 critical);
        // The address ends in the version, so this shows that it came from the same item.
        if (selection.newest)
            QCOMPARE(selection.newest->item.url,
                     QUrl(QStringLiteral("https://example.test/") + newest));
    }
};

QTEST_GUILESS_MAIN(TestUpdateAppcast)
#include "tst_update_appcast.moc"
