// Compressed answers decoded as they arrive: gzip, deflate with and without
// its zlib wrapper, and brotli give back the body whatever the network's cuts
// (every cut position, and one byte at a time) and however little each call
// may hand out; damaged bodies and bodies in another encoding are corrupt,
// and a small body that inflates enormously is decoded a bounded piece at a
// time.

#include "commons/http/content_decoder.h"
#include "encoded_bodies.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

using Encoding = ContentDecoder::Encoding;
using Result = ContentDecoder::Result;

// The result is that of the last decode call; needsInput stands for the state before any call.
struct Decoded {
    QByteArray body;
    Result result = Result::needsInput;
};

// Feeds the input cut at the given positions, decoding after each piece at
// most `budget` bytes per call, until everything fed is decoded.
Decoded decodeInPieces(Encoding encoding, const QByteArray& input, const QList<qsizetype>& cuts,
                       qsizetype budget)
{
    // One decoder lives through all the pieces, so its state must carry over each cut. The cuts
    // must be in ascending order.
    ContentDecoder decoder(encoding);
    Decoded decoded;
    // Calls again with a fresh budget for as long as the decoder stops at the output limit, so it
    // ends on needsInput, complete or corrupt. A QVERIFY that fails in the callback returns from
    // the callback alone; the failure is still recorded.
    const auto drain = [&] {
        do {
            decoded.result = decoder.decode(budget, [&](QByteArray piece) {
                QVERIFY(piece.size() <= ContentDecoder::outputPieceBytes);
                decoded.body += piece;
            });
        } while (decoded.result == Result::outputLimit);
    };
    qsizetype from = 0;
    // The input's size is added as a last cut so that the tail is fed too. Feeding goes on after a
    // complete result, because a second gzip member or stray bytes may follow; a cut of 0 feeds an
    // empty piece first.
    for (qsizetype cut : cuts + QList<qsizetype>{input.size()}) {
        decoder.feed(input.mid(from, cut - from));
        from = cut;
        drain();
        if (decoded.result == Result::corrupt)
            break;
    }
    return decoded;
}

// A log-like text long enough to fill several output pieces.
QByteArray longText()
{
    // Built from the line number alone, so each call returns the same text and the tests can call
    // it again to compare. The multiplication varies the widget numbers: 0, 919, 838 and so on.
    QByteArray text;
    for (int line = 0; text.size() < 3 * ContentDecoder::outputPieceBytes; ++line)
        text += "Compiling lib/src/widget_" + QByteArray::number(line * 7919 % 1000) + ".dart (" +
                QByteArray::number(line) + ")\n";
    return text;
}

} // namespace

// These let the encoding, the result and the optional encoding be used as data columns.
Q_DECLARE_METATYPE(ContentDecoder::Encoding)
Q_DECLARE_METATYPE(ContentDecoder::Result)
Q_DECLARE_METATYPE(std::optional<ContentDecoder::Encoding>)

class TestContentDecoder : public QObject {
    Q_OBJECT
private slots:
    void decodesWhateverTheCuts_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<Result>("result");

        // Short enough for every cut position to be tried.
        const QByteArray json = "{\"username\":\"demo\",\"email\":\"demo@quorix.local\"}";
        QTest::newRow("gzip") << Encoding::gzip << EncodedBodies::gzip(json) << json
                              << Result::complete;
        // Gzip allows members to follow one another, and their contents are joined: "[1," and "2]"
        // give "[1,2]".
        QTest::newRow("two gzip members")
            << Encoding::gzip << EncodedBodies::gzip("[1,") + EncodedBodies::gzip("2]")
            << QByteArray("[1,2]") << Result::complete;
        QTest::newRow("deflate in its zlib wrapper")
            << Encoding::deflate << EncodedBodies::deflate(json) << json << Result::complete;
        // Announced just like the wrapped form above, so the decoder has to tell the two apart
        // from the bytes.
        QTest::newRow("raw deflate")
            << Encoding::deflate << EncodedBodies::deflate(json, false) << json << Result::complete;
        QTest::newRow("brotli") << Encoding::brotli << EncodedBodies::brotli(json) << json
                                << Result::complete;
        QTest::newRow("empty gzip body")
            << Encoding::gzip << EncodedBodies::gzip({}) << QByteArray() << Result::complete;

        QByteArray badChecksum = EncodedBodies::gzip(json);
        // A gzip member ends with a 4-byte CRC and a 4-byte length, so the sixth byte from the end
        // lies in the CRC. The compressed data stays intact, and the checksum alone reveals the
        // damage.
        badChecksum[badChecksum.size() - 6] ^= 0x20;
        QTest::newRow("gzip with a wrong checksum")
            << Encoding::gzip << badChecksum << QByteArray() << Result::corrupt;
        QTest::newRow("plain text announced as gzip")
            << Encoding::gzip << json << QByteArray() << Result::corrupt;
        QTest::newRow("gzip announced, brotli sent")
            << Encoding::gzip << EncodedBodies::brotli(json) << QByteArray() << Result::corrupt;
        QTest::newRow("bytes after the end of a deflate body")
            << Encoding::deflate << EncodedBodies::deflate(json) + "x" << QByteArray()
            << Result::corrupt;
        QTest::newRow("bytes after the end of a brotli body")
            << Encoding::brotli << EncodedBodies::brotli(json) + "x" << QByteArray()
            << Result::corrupt;
        // Takes off the 8-byte trailer and one byte of compressed data. The decoder cannot know
        // that no more will come, so it reports needsInput, not corrupt.
        QTest::newRow("gzip cut before its end")
            << Encoding::gzip << EncodedBodies::gzip(json).chopped(9) << QByteArray()
            << Result::needsInput;
        QTest::newRow("brotli cut before its end")
            << Encoding::brotli << EncodedBodies::brotli(json).chopped(3) << QByteArray()
            << Result::needsInput;
    }

    void decodesWhateverTheCuts()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, expected);
        QFETCH(Result, result);
        // The body is compared for complete results only. Part of a damaged or cut body may be
        // handed out before the end is known, so those rows leave the expected body empty and it
        // is not checked.
        const auto check = [&](const Decoded& decoded, const QString& how) {
            QVERIFY2(decoded.result == result, qPrintable(how));
            if (result != Result::corrupt && result != Result::needsInput)
                QVERIFY2(decoded.body == expected, qPrintable(how));
        };
        // Both ends are included: cuts at 0 and at the full size add an empty piece before or
        // after the whole input.
        for (qsizetype cut = 0; cut <= input.size(); ++cut)
            check(decodeInPieces(encoding, input, {cut}, 1 << 20),
                  QStringLiteral("cut at %1").arg(cut));
        // Cuts from 1 to size - 1, with the final one added by decodeInPieces(), make every piece
        // a single byte.
        QList<qsizetype> everyByte;
        for (qsizetype at = 1; at < input.size(); ++at)
            everyByte << at;
        check(decodeInPieces(encoding, input, everyByte, 1), QStringLiteral("byte by byte"));
    }

    // A long body comes back whole, in pieces no larger than the decoder's,
    // however the output is rationed.
    void longBodiesComeBackWhole_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("input");
        const QByteArray text = longText();
        QTest::newRow("gzip") << Encoding::gzip << EncodedBodies::gzip(text);
        QTest::newRow("deflate") << Encoding::deflate << EncodedBodies::deflate(text);
        QTest::newRow("brotli") << Encoding::brotli << EncodedBodies::brotli(text);
    }

    void longBodiesComeBackWhole()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, input);
        // The global generator is seeded anew for each run, so the cuts differ between runs. The
        // upper bound is exclusive: pieces are 1 to 4095 bytes long.
        auto* random = QRandomGenerator::global();
        QList<qsizetype> cuts;
        for (qsizetype at = random->bounded(1, 4096); at < input.size();
             at += random->bounded(1, 4096))
            cuts << at;
        // The same cuts are used with each budget, from a single byte per call up to 1 GiB.
        for (const qsizetype budget : {qsizetype(1), qsizetype(100'000), qsizetype(1) << 30}) {
            const Decoded decoded = decodeInPieces(encoding, input, cuts, budget);
            QCOMPARE(decoded.result, Result::complete);
            QVERIFY(decoded.body == longText());
        }
    }

    // 16 KB that inflate to 16 MiB are handed out no faster than asked for.
    void aBombIsDecodedABoundedPieceAtATime()
    {
        const QByteArray bomb = EncodedBodies::gzip(QByteArray(16 * 1024 * 1024, '\0'));
        ContentDecoder decoder(Encoding::gzip);
        // All the input is there at once, so nothing but the budget can stop the decoder early.
        decoder.feed(bomb);
        qsizetype handedOut = 0;
        const Result result =
            decoder.decode(64 * 1024, [&](QByteArray piece) { handedOut += piece.size(); });
        // This result says that output is still waiting, so a caller must call decode() again
        // before taking the body as whole.
        QCOMPARE(result, Result::outputLimit);
        QVERIFY(handedOut >= 64 * 1024);
        // The budget may be passed, but by no more than one output piece.
        QVERIFY(handedOut <= 64 * 1024 + ContentDecoder::outputPieceBytes);
    }

    void namesTheEncodingsItReads_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<std::optional<Encoding>>("encoding");
        QTest::newRow("gzip") << QByteArray("gzip") << std::optional(Encoding::gzip);
        QTest::newRow("x-gzip") << QByteArray("x-gzip") << std::optional(Encoding::gzip);
        QTest::newRow("letter case and blanks")
            << QByteArray(" GZip ") << std::optional(Encoding::gzip);
        QTest::newRow("deflate") << QByteArray("deflate") << std::optional(Encoding::deflate);
        QTest::newRow("br") << QByteArray("br") << std::optional(Encoding::brotli);
        // "identity" needs no decoding and gives no encoding, the same answer as for an
        // unsupported name.
        QTest::newRow("identity") << QByteArray("identity") << std::optional<Encoding>();
        QTest::newRow("zstd") << QByteArray("zstd") << std::optional<Encoding>();
        // A list is refused as a whole; its first name is not picked out.
        QTest::newRow("two encodings") << QByteArray("gzip, br") << std::optional<Encoding>();
    }

    void namesTheEncodingsItReads()
    {
        QFETCH(QByteArray, name);
        QTEST(ContentDecoder::encodingNamed(name), "encoding");
    }
};

// The decoder needs no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestContentDecoder)
#include "tst_content_decoder.moc"
