// The full log answer decoded as it arrives: the JSON string with its escapes
// and surrogate pairs, then the service's backslash-and-"n" line ends, whatever
// the network's cuts. Each input is cut at every byte position, and fed one
// byte at a time.

#include "builds/models/full_log_decoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

using State = JsonStringDecoder::State;

struct Decoded {
    QByteArray text;
    State state = State::reading;
};

// Feeds the input in one piece more than there are cuts. The cuts are offsets into the input and
// must not decrease. A cut at 0 or at the end gives an empty piece, which the decoder has to
// accept too.
Decoded decodeInPieces(const QByteArray& input, const QList<qsizetype>& cuts)
{
    FullLogDecoder decoder;
    QByteArray text;
    qsizetype from = 0;
    const auto feed = [&](QByteArrayView piece) {
        QByteArray out(piece.size() + FullLogDecoder::extraOutputBytes, '\0');
        text += out.first(decoder.decode(piece, out.data()));
    };
    for (qsizetype cut : cuts) {
        feed(QByteArrayView(input).sliced(from, cut - from));
        from = cut;
    }
    feed(QByteArrayView(input).sliced(from));
    // finish() gets room for a single byte, and the number it returns says whether that byte was
    // used.
    char last = 0;
    text += QByteArray(&last, decoder.finish(&last));
    // The state is read after finish(), so it tells how the input ended and not just how the last
    // piece did.
    return {text, decoder.state()};
}

} // namespace

Q_DECLARE_METATYPE(JsonStringDecoder::State)

class TestFullLogDecoder : public QObject {
    Q_OBJECT
private slots:
    void decodesWhateverTheCuts_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<State>("state");

        const QByteArray rocket = "\xF0\x9F\x9A\x80";
        // The replacement character U+FFFD, which stands in for half a surrogate pair without its
        // partner.
        const QByteArray replacement = "\xEF\xBF\xBD";
        QTest::newRow("plain") << QByteArray("\"Compiling lib/main.dart\"")
                               << QByteArray("Compiling lib/main.dart") << State::complete;
        QTest::newRow("blanks around")
            << QByteArray(" \r\n\t\"ok\" \n") << QByteArray("ok") << State::complete;
        QTest::newRow("empty") << QByteArray("\"\"") << QByteArray() << State::complete;
        // On the wire this is a doubled backslash and an n. JSON reduces it to one backslash and
        // an n, and the second step turns those two into a line feed.
        QTest::newRow("service line ends")
            << QByteArray("\"one\\\\ntwo\\\\n\"") << QByteArray("one\ntwo\n") << State::complete;
        QTest::newRow("JSON line feed")
            << QByteArray("\"a\\nb\"") << QByteArray("a\nb") << State::complete;
        // JSON leaves two backslashes and an n. Only the second backslash belongs to the line end,
        // so the first one stays.
        QTest::newRow("backslash before a line end")
            << QByteArray("\"path\\\\\\\\ndone\"") << QByteArray("path\\\ndone") << State::complete;
        QTest::newRow("backslash without n")
            << QByteArray("\"a\\\\b\\\\\"") << QByteArray("a\\b\\") << State::complete;
        QTest::newRow("one-letter escapes") << QByteArray("\"\\\"\\\\\\/\\b\\f\\r\\t\"")
                                            << QByteArray("\"\\/\b\f\r\t") << State::complete;
        QTest::newRow("unicode escapes") << QByteArray("\"\\u0041\\u00e9\\u20AC\"")
                                         << QByteArray("A\xC3\xA9\xE2\x82\xAC") << State::complete;
        // The halves combine as 0x10000 + 0x3D * 0x400 + 0x280 = 0x1F680, the rocket.
        QTest::newRow("surrogate pair")
            << QByteArray("\"go \\ud83d\\ude80!\"") << "go " + rocket + "!" << State::complete;
        QTest::newRow("raw UTF-8") << "\"go " + rocket + "\""
                                   << "go " + rocket << State::complete;
        QTest::newRow("lone high half")
            << QByteArray("\"\\ud83dx\"") << replacement + "x" << State::complete;
        // The backslash after the high half could begin the low half, but it begins an escaped
        // backslash. That one must still join the n to form a line end.
        QTest::newRow("lone high half before an escape")
            << QByteArray("\"\\ud83d\\\\n\"") << replacement + "\n"
            << State::complete;
        // The second high half ends the wait of the first, which is replaced, and then pairs with
        // the low half itself.
        QTest::newRow("two high halves")
            << QByteArray("\"\\ud83d\\ud83d\\ude80\"") << replacement + rocket << State::complete;
        QTest::newRow("high half at the end")
            << QByteArray("\"\\ud83d\"") << replacement << State::complete;
        QTest::newRow("lone low half")
            << QByteArray("\"\\ude80\"") << replacement << State::complete;
        QTest::newRow("high half then a character")
            << QByteArray("\"\\ud83d\\u0041\"") << replacement + "A" << State::complete;
        QTest::newRow("not a string")
            << QByteArray("{\"detail\": \"x\"}") << QByteArray() << State::malformed;
        // Text decoded before the fault is kept; only the state tells that the answer is broken.
        QTest::newRow("unknown escape")
            << QByteArray("\"ab\\q\"") << QByteArray("ab") << State::malformed;
        QTest::newRow("bad hex digit")
            << QByteArray("\"\\u00g1\"") << QByteArray() << State::malformed;
        QTest::newRow("text after the string")
            << QByteArray("\"a\" \"b\"") << QByteArray("a") << State::malformed;
        // An input that stops inside an escape is unfinished and not malformed. The half-read
        // escape gives no output.
        QTest::newRow("cut short")
            << QByteArray("\"abc\\u00") << QByteArray("abc") << State::reading;
    }

    void decodesWhateverTheCuts()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QFETCH(State, state);

        // Both ends are included, so the empty first and last pieces are tried as well.
        for (qsizetype cut = 0; cut <= input.size(); ++cut) {
            const Decoded decoded = decodeInPieces(input, {cut});
            QVERIFY2(decoded.text == expected, qPrintable(QStringLiteral("cut at %1").arg(cut)));
            QCOMPARE(decoded.state, state);
        }
        QList<qsizetype> everyByte;
        // Starts at 1 and stops before the end, so that each piece is exactly one byte.
        for (qsizetype cut = 1; cut < input.size(); ++cut)
            everyByte.append(cut);
        const Decoded byteByByte = decodeInPieces(input, everyByte);
        QCOMPARE(byteByByte.text, expected);
        QCOMPARE(byteByByte.state, state);
    }

    // What a standard JSON reader makes of the same answer, with the service's line ends.
    void agreesWithAJsonReader()
    {
        const QByteArray input = "\"Exported \\\"Runner.ipa\\\" \\\\ signed\\\\n\\u2713 Built "
                                 "\\ud83c\\udf89\\\\nC:\\\\\\\\n\\/\"";
        // The array is there because QJsonDocument expects an array or an object at the top level,
        // not a bare string. The replacement then does the service's line ends in a separate pass.
        const QString reference = QJsonDocument::fromJson('[' + input + ']')
                                      .array()
                                      .first()
                                      .toString()
                                      .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        QCOMPARE(QString::fromUtf8(decodeInPieces(input, {7, 8, 40}).text), reference);
    }
};

QTEST_GUILESS_MAIN(TestFullLogDecoder)
#include "tst_full_log_decoder.moc"
