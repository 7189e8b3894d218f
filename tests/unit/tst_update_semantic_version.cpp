/*
 * Checks which version strings parse, how parsed versions rank, and what text they keep. Qt Test
 * runs each slot once per row of the table built by the slot of the same name ending in _data, so
 * column names and types there must match the QFETCH lines. The parse result is tested like an
 * optional: text that can't be read must give an empty one, and the comparisons dereference it
 * only after that test.
 */
#include "main/update/semantic_version.h"

#include <QtTest>

class TestUpdateSemanticVersion : public QObject {
    Q_OBJECT
private slots:
    void ordering_data()
    {
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("higher");
        QTest::newRow("patch") << "1.0.4"
                               << "1.0.5";
        QTest::newRow("minor beats patch") << "1.0.9"
                                           << "1.1.0";
        QTest::newRow("numbers, not text") << "1.9.0"
                                           << "1.10.0";
        QTest::newRow("missing patch is 0") << "1.2"
                                            << "1.2.1";
        QTest::newRow("pre-release below release") << "2.0.0-beta.1"
                                                   << "2.0.0";
        // Compared as text, "11" would sort before "2"; as numbers, 2 is below 11.
        QTest::newRow("numeric pre-release identifiers") << "1.0.0-beta.2"
                                                         << "1.0.0-beta.11";
        QTest::newRow("numeric below alphanumeric") << "1.0.0-1"
                                                    << "1.0.0-alpha";
        // ASCII puts "B" (66) before "a" (97), so a comparison that ignores case would rank alpha
        // first and fail this row.
        QTest::newRow("alphanumeric as ascii") << "1.0.0-Beta"
                                               << "1.0.0-alpha";
        QTest::newRow("longer pre-release set") << "1.0.0-alpha"
                                                << "1.0.0-alpha.1";
        // 4294967296 is 2^32, one more than an unsigned 32-bit integer can hold.
        QTest::newRow("beyond 32 bits") << "4294967296.0.0"
                                        << "4294967297.0.0";
    }
    void ordering()
    {
        QFETCH(QString, lower);
        QFETCH(QString, higher);
        const auto a = SemanticVersion::parse(lower);
        const auto b = SemanticVersion::parse(higher);
        // A failed QVERIFY returns from the slot, so the dereferences below run only when both
        // strings parsed.
        QVERIFY(a && b);
        QVERIFY(*a < *b);
        QVERIFY(*b > *a);
        QVERIFY(!(*a == *b));
    }

    void equalPrecedence_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("build part ignored") << "2.0.0-beta.1+7"
                                            << "2.0.0-beta.1+8";
        QTest::newRow("leading v") << "v1.0.4"
                                   << "1.0.4";
        QTest::newRow("short form") << "1.2"
                                    << "1.2.0";
        QTest::newRow("spaces around") << " 1.0.4\n"
                                       << "1.0.4";
    }
    void equalPrecedence()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const auto first = SemanticVersion::parse(a);
        const auto second = SemanticVersion::parse(b);
        QVERIFY(first && second);
        QVERIFY(*first == *second);
    }

    void unreadable_data()
    {
        QTest::addColumn<QString>("text");
        // Each string also names its row. The last one has 20 digits and exceeds the unsigned
        // 64-bit maximum, 18446744073709551615, so it must be refused, not wrapped.
        for (const char* text : {"", "latest", "1.0.4.2", "1..2", "1.0.4-", "1.0.4-beta..1",
                                 "1.0.4+", "-1.0.0", "1.0.0 beta", "99999999999999999999.0.0"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void unreadable()
    {
        QFETCH(QString, text);
        QVERIFY(!SemanticVersion::parse(text));
    }

    void keepsItsText()
    {
        // Only the outer spaces go: the leading v and the build part stay in the text, although
        // both are ignored when versions are compared.
        QCOMPARE(SemanticVersion::parse(QStringLiteral(" v2.0.0-beta.1+7 "))->text(),
                 QStringLiteral("v2.0.0-beta.1+7"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateSemanticVersion)
#include "tst_update_semantic_version.moc"
