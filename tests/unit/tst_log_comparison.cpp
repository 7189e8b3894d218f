// Two build logs compared line by line once what differs between runs is set
// aside: where they part ways, whatever the pieces they arrive in, and what
// the masking takes as noise and what it keeps.

#include "builds/models/log_comparison.h"
#include "builds/models/log_masker.h"

#include <QtTest>

namespace {

using Side = LogComparison::Side;

// Cuts both logs into pieces of the given size and compares them. The pieces are views into left
// and right, so nothing is copied and both must live until the call returns.
std::optional<LogParting> compareInPieces(const QByteArray& left, const QByteArray& right,
                                          qsizetype pieceBytes)
{
    const auto cut = [pieceBytes](const QByteArray& text) {
        // The last piece takes what remains: 10 bytes in pieces of 7 give 7 and 3. An empty log
        // gives no piece at all.
        QList<QByteArrayView> pieces;
        for (qsizetype at = 0; at < text.size(); at += pieceBytes)
            pieces.append(QByteArrayView(text).sliced(at, std::min(pieceBytes, text.size() - at)));
        return pieces;
    };
    return LogComparison::compare(cut(left), cut(right));
}

// Two runs of the same build: only times, paths, hashes and counts differ.
const QByteArray firstRun =
    "Cloning repository \"app.zip\" into /Users/builder/project\n"
    "[2026-12-18T09:50:12Z] Build 3f9a1c07e2b4 on mac-mini-07\n"
    "Using /var/folders/k2/x8f_3lq91s7cd0000gn/T/flutter_tools.Xa81Qz/\n"
    "Running pod install...                                              3.1s\n"
    "Compiled 1204 lines of Dart in 12:03.5\n"
    "\tCompileC /Users/builder/Library/Developer/Xcode/DerivedData/"
    "Runner-cfzqbxhwkqdrtgfdbyuoiewzaxfa/Build/Registrant.o\n"
    "Xcode build done.                                           48.2s\n"
    "[   +2 ms] Build finished\n";
// Has the same eight lines as the first run, in the same order. The padding before the durations
// differs as well, and the count 1,311 has a separator where 1204 has none.
const QByteArray secondRun =
    "Cloning repository \"app.zip\" into /Users/builder/project\n"
    "[2026-12-19T17:03:55Z] Build 77c0de12aa90 on mac-mini-07\n"
    "Using /var/folders/zz/p1q2r3s4t5u6v7w8x9gn/T/flutter_tools.Qq02Lm/\n"
    "Running pod install...                                             12.7s\n"
    "Compiled 1,311 lines of Dart in 9:58.1\n"
    "\tCompileC /Users/builder/Library/Developer/Xcode/DerivedData/"
    "Runner-abhdkwpqoeiruthgnzmxlaqwer/Build/Registrant.o\n"
    "Xcode build done.                                          102.9s\n"
    "[  +13 ms] Build finished\n";

} // namespace

class TestLogComparison : public QObject {
    Q_OBJECT

private slots:
    void parting_data()
    {
        // Lines count from zero, and the shown lists hold the context before the parting, the line
        // itself and the context after it.
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("right");
        // -1: the logs do not part ways.
        QTest::addColumn<qsizetype>("line");
        QTest::addColumn<QStringList>("leftShown");
        QTest::addColumn<QStringList>("rightShown");

        QTest::newRow("two runs, noise only")
            << firstRun << secondRun << qsizetype(-1) << QStringList() << QStringList();
        // A missing line feed at the end does not make a line of its own or a difference.
        QTest::newRow("no line feed at the end") << QByteArray("a\nb\n") << QByteArray("a\nb")
                                                 << qsizetype(-1) << QStringList() << QStringList();
        QTest::newRow("both empty")
            << QByteArray() << QByteArray() << qsizetype(-1) << QStringList() << QStringList();
        QTest::newRow("first line")
            << QByteArray("Flutter 3.24.5\nsame\nsame\nsame\nsame\n")
            << QByteArray("Flutter 3.27.1\nsame\nsame\nsame\nsame\n") << qsizetype(0)
            << QStringList{"Flutter 3.24.5", "same", "same", "same"}
            << QStringList{"Flutter 3.27.1", "same", "same", "same"};
        // Takes three lines as they stand in the log, since what is shown is the original text and
        // not the masked one.
        const auto linesOf = [](const QByteArray& text, qsizetype from) {
            QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
            return lines.mid(from, 3);
        };
        QTest::newRow("last line, after noise")
            << firstRun + "Build succeeded\n"
            << secondRun + "error: no profile\n"
            << qsizetype(8) << linesOf(firstRun, 5) + QStringList{"Build succeeded"}
            << linesOf(secondRun, 5) + QStringList{"error: no profile"};
        QTest::newRow("right longer")
            << QByteArray("a\nb\nc\nd\n") << QByteArray("a\nb\nc\nd\ne\nf\n") << qsizetype(4)
            << QStringList{"b", "c", "d"} << QStringList{"b", "c", "d", "e", "f"};
        QTest::newRow("left longer")
            << QByteArray("a\nb\nextra\n") << QByteArray("a\nb\n") << qsizetype(2)
            << QStringList{"a", "b", "extra"} << QStringList{"a", "b"};
        // With one side empty the parting is at the first line and there is no context to share.
        QTest::newRow("left empty") << QByteArray() << QByteArray("a\nb\n") << qsizetype(0)
                                    << QStringList() << QStringList{"a", "b"};
        QTest::newRow("a version is not noise")
            << QByteArray("x\nhttp 1.2.2\n") << QByteArray("x\nhttp 1.3.0\n") << qsizetype(1)
            << QStringList{"x", "http 1.2.2"} << QStringList{"x", "http 1.3.0"};
        // Lines after the parting are shown without being compared; here they are equal, and the
        // fourth is left out.
        QTest::newRow("context after, three lines at most")
            << QByteArray("a\nB\n1\n2\n3\n4\n") << QByteArray("a\nC\n1\n2\n3\n4\n") << qsizetype(1)
            << QStringList{"a", "B", "1", "2", "3"} << QStringList{"a", "C", "1", "2", "3"};
        // The lines differ in their last byte alone, which lies past the compared length, and must
        // still part. Both are cut for display and end in an ellipsis, so the shown texts look the
        // same.
        const QByteArray longLine(LogComparison::maxComparedBytes + 100, 'x');
        QByteArray longOther = longLine;
        longOther[longOther.size() - 1] = 'y';
        QTest::newRow("difference beyond the compared bytes of a line")
            << longLine + "\n"
            << longOther + "\n"
            << qsizetype(0)
            << QStringList{QString(LogComparison::maxShownCharacters, 'x') + QChar(0x2026)}
            << QStringList{QString(LogComparison::maxShownCharacters, 'x') + QChar(0x2026)};
    }
    void parting()
    {
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, right);
        QFETCH(qsizetype, line);
        QFETCH(QStringList, leftShown);
        QFETCH(QStringList, rightShown);
        // Single bytes split every line, seven bytes cut at shifting places, and the last size
        // takes the short logs whole. The result must not depend on it.
        for (const qsizetype pieceBytes : {qsizetype(1), qsizetype(7), qsizetype(1) << 20}) {
            const std::optional<LogParting> parting = compareInPieces(left, right, pieceBytes);
            const QByteArray at = "pieces of " + QByteArray::number(pieceBytes);
            // The piece size goes into the message, because one row runs three times.
            QVERIFY2(parting.has_value() == (line >= 0), at);
            // Rows with -1 end here for this size; the lines below need a parting.
            if (!parting)
                continue;
            QVERIFY2(parting->line == line, at + " line " + QByteArray::number(parting->line));
            QCOMPARE(parting->firstShownLine,
                     std::max<qsizetype>(0, line - LogComparison::contextLines));
            QCOMPARE(parting->left, leftShown);
            QCOMPARE(parting->right, rightShown);
        }
    }

    // The comparison stops reading once it has the lines after the parting:
    // the rest of a long log is never asked for.
    void stopsAfterItsContext()
    {
        LogComparison comparison;
        comparison.add(Side::left, "same\nleft\n1\n2\n3\n");
        comparison.add(Side::right, "same\nright\n1\n2\n");
        QVERIFY(!comparison.isDone());
        QVERIFY(!comparison.wants(Side::left));
        // Each side is asked for separately, so a reader can stop fetching one log while the other
        // still lacks lines.
        QVERIFY(comparison.wants(Side::right));
        // The 3 completes the context; the lines after it in the same piece are surplus and do no
        // harm.
        comparison.add(Side::right, "3\n4\n5\n");
        QVERIFY(comparison.isDone());
        QCOMPARE(comparison.parting()->line, 1);
    }

    // A row holds two lines and whether they must be equal once masked; the rows with false guard
    // against masking too much.
    void masking_data()
    {
        QTest::addColumn<QByteArray>("left");
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<bool>("same");

        // The fraction of a second is optional, so both forms must end up alike.
        QTest::newRow("time") << QByteArray("at 09:50:12.331 done")
                              << QByteArray("at 17:03:55 done") << true;
        // The T or the blank between date and time, and the offset or Z after it, make no
        // difference.
        QTest::newRow("date and zone") << QByteArray("2026-12-18T09:50:12+01:00 start")
                                       << QByteArray("2027-01-02 10:00:00Z start") << true;
        QTest::newRow("durations") << QByteArray("took 48.2s and 3 minutes")
                                   << QByteArray("took 102s and 12 minutes") << true;
        // Both roots count as temporary, and the paths may differ in depth.
        QTest::newRow("temporary path") << QByteArray("in /private/var/folders/ab/cd/T/x.1/lib:3")
                                        << QByteArray("in /tmp/other/place:3") << true;
        QTest::newRow("commit and key")
            << QByteArray("revision dec2ee5c1f, build 3f9a1c07e2b4")
            << QByteArray("revision a18df97ca5, build 77c0de12aa90") << true;
        // These keys hold letters beyond f, so a rule for hexadecimal digits would miss them.
        QTest::newRow("random build key") << QByteArray("Build 0h3kq9zt2mwa started")
                                          << QByteArray("Build p8c2ravv0x1n started") << true;
        // These keys are matched because the masker in masking() is given them by name.
        QTest::newRow("keys of the builds compared")
            << QByteArray("Build k3yofleft: ok") << QByteArray("Build rightkey: ok") << true;
        // The random part is letters alone and not of one fixed length.
        QTest::newRow("derived data")
            << QByteArray("Runner-cfzqbxhwkqdrtgfdbyuoiewzaxfa/Build")
            << QByteArray("Runner-abhdkwpqoeiruthgnzmxlaqwer/Build") << true;
        // The count is noise in front of "lines" but not in front of "dependencies", as the last
        // row shows.
        QTest::newRow("lines compiled")
            << QByteArray("Compiled 1,204 lines") << QByteArray("Compiled 98 lines") << true;
        // The length of a run of blanks does not matter, nor do blanks and a carriage return at
        // the end.
        QTest::newRow("blanks") << QByteArray("done.     48.2s  \r") << QByteArray("done. 7s")
                                << true;
        QTest::newRow("version") << QByteArray("Flutter 3.24.5") << QByteArray("Flutter 3.24.6")
                                 << false;
        QTest::newRow("project path") << QByteArray("/Users/builder/project/lib/main.dart")
                                      << QByteArray("/Users/builder/project/lib/app.dart") << false;
        // 11:15 has the shape of a time but is a line and a column, so it must be kept.
        QTest::newRow("line and column of an error")
            << QByteArray("AppDelegate.swift:11:15: error")
            << QByteArray("AppDelegate.swift:12:15: error") << false;
        QTest::newRow("line number of an error")
            << QByteArray("main.dart:11:5: error") << QByteArray("main.dart:12:5: error") << false;
        QTest::newRow("plain word")
            << QByteArray("Installing Flutter") << QByteArray("Installing Firebase") << false;
        QTest::newRow("count of other things")
            << QByteArray("2 dependencies") << QByteArray("3 dependencies") << false;
    }
    void masking()
    {
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, right);
        QFETCH(bool, same);
        // The same two keys serve all rows; most rows do not contain them.
        const LogMasker masker({"k3yofleft", "rightkey"});
        std::string maskedLeft;
        std::string maskedRight;
        masker.mask(left.toStdString(), maskedLeft);
        masker.mask(right.toStdString(), maskedRight);
        // Passes when equality is what the row expects, in either direction, and prints both
        // masked lines if not.
        QVERIFY2(
            (maskedLeft == maskedRight) == same,
            (QByteArray::fromStdString(maskedLeft) + " | " + QByteArray::fromStdString(maskedRight))
                .constData());
    }
};

// No application object is created, so these tests cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestLogComparison)
#include "tst_log_comparison.moc"
