/*
 * Checks how backslash escapes are resolved, by two functions that must agree: unescape on UTF-16
 * text and unescapeUtf8 on bytes. Each row gives an input and its expected text, and one test runs
 * both functions on it. The byte version may decline by returning no value, but not for plain
 * ASCII. Many rows fix what becomes of an escape that is cut short, does not read as a number or
 * names half a surrogate pair.
 */
#include "commons/utils/unescape.h"

#include <QtTest>

class TestUnescape : public QObject {
    Q_OBJECT
private slots:
    void resolvesEscapes_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Joined in by hand, so that each escape reaches the function as separate characters and
        // is not resolved by the C++ compiler.
        const QString bs = QStringLiteral("\\");
        const QString grinning = QString::fromUcs4(U"\U0001F600");
        const QString replacement(QChar(0xFFFD));
        const QString euro(QChar(0x20AC));

        QTest::newRow("plain") << "Compiling lib/main.dart"
                               << "Compiling lib/main.dart";
        QTest::newRow("tab") << "a" + bs + "tb"
                             << "a\tb";
        QTest::newRow("control letters") << bs + "r" + bs + "n" + bs + "f" + bs + "b" + bs + "v"
                                         << "\r\n\f\b\v";
        QTest::newRow("two backslashes") << bs + bs << bs;
        QTest::newRow("other character") << bs + "q"
                                         << "q";
        QTest::newRow("escaped quote and slash") << bs + "\"" + bs + "/"
                                                 << "\"/";
        QTest::newRow("lone trailing backslash") << "abc" + bs << "abc";
        QTest::newRow("four digits") << bs + "u0041"
                                     << "A";
        QTest::newRow("braced code point") << bs + "u{1F600}" << grinning;
        // The two halves combine to 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        QTest::newRow("surrogate pair") << bs + "uD83D" + bs + "uDE00" << grinning;
        // The backslash and the u go, while the four units after them stay as ordinary text.
        QTest::newRow("digits that do not read stay") << bs + "uZZZZ!"
                                                      << "ZZZZ!";
        // Unread digits are scanned again, so the \\t among them still becomes a tab.
        QTest::newRow("backslash among unread digits") << bs + "uZ" + bs + "tZZ"
                                                       << "Z\tZZ";
        QTest::newRow("too few after u") << bs + "u12"
                                         << "";
        // "{9}" is three units, fewer than the four needed after u. That is tested before the
        // braces are looked at, so even this group is dropped.
        QTest::newRow("too few after u drops the rest") << "a" + bs + "u{9}"
                                                        << "a";
        // A braced group that does not read disappears whole, unlike four plain units, which stay.
        QTest::newRow("braced group that does not read") << bs + "u{zz}x"
                                                         << "x";
        // The minus keeps this from being a group; "{-1}" is then taken as four units that do not
        // read, and stays.
        QTest::newRow("brace without group is text") << bs + "u{-1}ab"
                                                     << "{-1}ab";
        // A plus sign passes as part of the number, so +041 is 0x41; a minus, in the next row,
        // does not.
        QTest::newRow("sign in four digits") << bs + "u+041"
                                             << "A";
        QTest::newRow("negative four digits stay") << bs + "u-041"
                                                   << "-041";
        QTest::newRow("byte escape") << bs + "x41B"
                                     << "AB";
        // The two units after x are dropped when they do not read, unlike those after u.
        QTest::newRow("byte escape that does not read") << bs + "xZZB"
                                                        << "B";
        QTest::newRow("byte escape too short") << bs + "x4"
                                               << "";
        // 10FFFF is the last code point, so 110000 is the first that has to be replaced.
        QTest::newRow("above the code space") << bs + "u{110000}ok" << replacement + "ok";
        // Twenty digits overflow a 64-bit number; the result must still be one replacement
        // character, not a wrapped value.
        QTest::newRow("far above the code space") << bs + "u{FFFFFFFFFFFFFFFFFFFF}" << replacement;
        QTest::newRow("lone high surrogate") << bs + "uD83Dx" << replacement + "x";
        QTest::newRow("lone low surrogate") << bs + "uDE00" << replacement;
        QTest::newRow("braced surrogate") << bs + "u{D83D}" << replacement;
        // A high half needs a low half right after it. The second escape is not one, so the first
        // is replaced and the A is kept.
        QTest::newRow("high surrogate then other escape")
            << bs + "uD83D" + bs + "u0041" << replacement + "A";
        // Units beyond ASCII: the rules count UTF-16 units, not UTF-8 bytes.
        QTest::newRow("text beyond ASCII")
            << "10 " + euro + " " + grinning << "10 " + euro + " " + grinning;
        QTest::newRow("escaped character beyond the BMP") << bs + grinning + "!" << grinning + "!";
        // The emoji is two UTF-16 units, exactly what x takes, so it vanishes whole.
        QTest::newRow("byte escape over a pair") << bs + "x" + grinning + "!"
                                                 << "!";
        // The x takes the A and the first half of the emoji; the half left alone becomes the
        // replacement character.
        QTest::newRow("byte escape over half a pair")
            << bs + "xA" + grinning + "!" << replacement + "!";
        QTest::newRow("byte escape over a character") << bs + "x" + euro + "1!"
                                                      << "!";
        // The four units are 0, 0, the euro sign and the exclamation mark; they do not read and
        // stay.
        QTest::newRow("four digits over a character") << bs + "u00" + euro + "!"
                                                      << "00" + euro + "!";
        // The digit and the two halves of the emoji are three units, one too few, so they are
        // dropped.
        QTest::newRow("three units after u") << bs + "u1" + grinning << "";
        QTest::newRow("high surrogate then a character")
            << bs + "uD83D" + bs + "u" + euro + "000" << replacement + euro + "000";
    }

    // The UTF-8 reading gives the same text, and reads plain ASCII itself.
    void resolvesEscapes()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(unescape(input), expected);

        const QByteArray utf8 = input.toUtf8();
        // The buffer is as long as the input, so the test relies on the resolved text not taking
        // more bytes than its escapes did.
        QByteArray out(utf8.size(), '\0');
        const auto written = unescapeUtf8(utf8, out.data());
        bool ascii = true;
        for (char c : utf8)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // Declining is allowed for input beyond ASCII and nowhere else.
        QVERIFY(written || !ascii);
        if (written)
            QCOMPARE(out.first(*written), expected.toUtf8());
    }

    void malformedUtf8IsLeftToTheTextReading()
    {
        char out[8];
        // The byte FF is not valid UTF-8, so the byte version must return no value.
        QVERIFY(!unescapeUtf8("a\xFF\n", out));
    }
};

QTEST_GUILESS_MAIN(TestUnescape)
#include "tst_unescape.moc"
