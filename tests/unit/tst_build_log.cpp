// The build log held in blocks: what is written across, up to and past the
// ends of blocks reads back as one text, with its lines where a plain scan of
// that text puts them.

#include "builds/models/build_log.h"

#include <QtTest>
#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype block = BuildLog::blockBytes;

// One write: text appended as it is (`room` 0), or bytes put into room asked
// for with appendSpace() by a reader that writes straight into the log.
struct Write {
    QByteArray bytes;
    qsizetype room = 0;
};

QByteArray lines(qsizetype bytes, qsizetype lineBytes)
{
    QByteArray text;
    for (qsizetype n = 0; text.size() < bytes; ++n)
        text += QByteArray::number(n).leftJustified(lineBytes - 1, '.') + '\n';
    return text.left(bytes);
}

// The same text cut into writes of at most `size` bytes.
QList<Write> cut(const QByteArray& text, qsizetype size, qsizetype room = 0)
{
    QList<Write> writes;
    for (qsizetype at = 0; at < text.size(); at += size)
        writes.append({text.mid(at, size), room});
    return writes;
}

void write(BuildLog& log, const Write& write)
{
    if (write.room == 0) {
        log.append(QString::fromUtf8(write.bytes));
        return;
    }
    char* out = log.appendSpace(write.room);
    std::memcpy(out, write.bytes.constData(), std::size_t(write.bytes.size()));
    log.commitAppended(write.bytes.size());
}

QList<qsizetype> lineStartsOf(const QByteArray& text)
{
    QList<qsizetype> starts{0};
    for (qsizetype at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1))
        starts.append(at + 1);
    return starts;
}

} // namespace

Q_DECLARE_METATYPE(Write)

class TestBuildLog : public QObject {
    Q_OBJECT
private slots:
    void readsBackWhatWasWritten_data()
    {
        QTest::addColumn<QList<Write>>("writes");
        const QByteArray text = lines(2 * block + block / 2, 100);
        QTest::newRow("lines across blocks") << cut(text, 7000);
        QTest::newRow("line feed as the last byte of a block")
            << QList<Write>{{QByteArray(block - 1, 'a') + '\n'}, {"next\n"}, {"last"}};
        QTest::newRow("one line over three blocks")
            << QList<Write>{{"first\n"}, {QByteArray(3 * block, 'x')}, {"\nend"}};
        QTest::newRow("a write larger than a block")
            << QList<Write>{{"first\n"}, {lines(block + 10, 80), block + 10}, {"after\n"}};
        QTest::newRow("writes that leave the end of a block unused") << cut(text, 39000, 40000);
        QTest::newRow("only line feeds")
            << cut(QByteArray(2 * block + 5, '\n'), 32 * 1024, 32 * 1024 + 8);
        QTest::newRow("UTF-8 cut by a block's end")
            << QList<Write>{{QByteArray(block - 1, 'a')}, {QStringView(u"é\nö").toUtf8()}};
        QTest::newRow("nothing") << QList<Write>{};
    }

    void readsBackWhatWasWritten()
    {
        QFETCH(QList<Write>, writes);
        BuildLog log;
        QByteArray text;
        for (const Write& each : writes) {
            write(log, each);
            text += each.bytes;
        }

        QCOMPARE(log.size(), text.size());
        QCOMPARE(log.slice(0, log.size()), text);
        QByteArray pieces;
        for (const QByteArrayView piece : log.pieces())
            pieces += piece;
        QCOMPARE(pieces, text);
        for (const qsizetype from : {qsizetype(0), block - 1, text.size() / 2}) {
            QByteArray shared;
            for (const BuildLog::SharedPiece& piece : log.sharedPieces(from))
                shared += piece.bytes;
            QCOMPARE(shared, text.mid(std::min(from, text.size())));
        }
        for (const qsizetype at : {block - 3, block, 2 * block - 1, text.size() - 2})
            QCOMPARE(log.slice(at, 5), text.mid(std::max<qsizetype>(at, 0), 5));

        const QList<qsizetype> starts = lineStartsOf(text);
        QCOMPARE(log.lineCount(), starts.size());
        qsizetype longest = 0;
        const qsizetype step = std::max<qsizetype>(1, starts.size() / 20000);
        for (qsizetype line = 0; line < starts.size(); line += step) {
            const qsizetype start = starts[line];
            const qsizetype end = line + 1 < starts.size() ? starts[line + 1] - 1 : text.size();
            QCOMPARE(log.lineStart(line), start);
            QCOMPARE(log.line(line), QString::fromUtf8(text.mid(start, end - start)));
            QCOMPARE(log.lineAt(start), line);
            QCOMPARE(log.lineAt(end), line);
        }
        for (qsizetype line = 0; line < starts.size(); ++line) {
            const qsizetype end = line + 1 < starts.size() ? starts[line + 1] - 1 : text.size();
            longest = std::max(longest, end - starts[line]);
        }
        QCOMPARE(log.longestLineBytes(), longest);
        for (const qsizetype at : {block - 1, block, block + 1, 2 * block, 3 * block}) {
            if (at <= text.size()) {
                const auto after = std::upper_bound(starts.cbegin(), starts.cend(), at);
                QCOMPARE(log.lineAt(at), (after - starts.cbegin()) - 1);
            }
        }
    }

    // A log of nothing but line feeds, the most lines a log can have for its
    // size, holds 4 bytes of index per line: with its text, under six times
    // its size (8-byte offsets took over nine).
    void lineIndexTakesFourBytesPerLine()
    {
        BuildLog log;
        const qsizetype bytes = 8 * block;
        for (const Write& each : cut(QByteArray(bytes, '\n'), 32 * 1024, 32 * 1024 + 8))
            write(log, each);
        QCOMPARE(log.lineCount(), bytes + 1);
        QVERIFY2(log.heldBytes() < 6 * bytes, qPrintable(QString::number(log.heldBytes())));
    }

    // What was handed out as shared pieces stays readable after a replace.
    void replaceStartsAgain()
    {
        BuildLog log;
        const QByteArray before = lines(block + 100, 60);
        log.append(QString::fromUtf8(before));
        const QList<BuildLog::SharedPiece> held = log.sharedPieces(0);
        log.replace(u"one\ntwo");
        QByteArray kept;
        for (const BuildLog::SharedPiece& piece : held)
            kept += piece.bytes;
        QCOMPARE(kept, before);
        QCOMPARE(log.text(), QStringLiteral("one\ntwo"));
        QCOMPARE(log.lineCount(), 2);
        QCOMPARE(log.lineStart(1), 4);
        QCOMPARE(log.longestLineBytes(), 3);
        log.clear();
        QCOMPARE(log.size(), 0);
        QCOMPARE(log.lineCount(), 1);
        QCOMPARE(log.line(0), QString());
        QCOMPARE(log.lineAt(10), 0);
    }
};

QTEST_GUILESS_MAIN(TestBuildLog)
#include "tst_build_log.moc"
