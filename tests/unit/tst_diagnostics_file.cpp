/*
 * Checks the log file that a DiagnosticsFile writes while it lives: which messages it takes, how
 * it rotates and that a new start appends. Before each test init() empties the folder and installs
 * recordingHandler, so a DiagnosticsFile made afterwards passes its messages on to that handler
 * and they gather in seen. The tests that write let the object go out of scope before they read
 * the file back.
 */
#include "commons/diagnostics/diagnostics_file.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

Q_LOGGING_CATEGORY(lcSample, "quorix.sample")
Q_LOGGING_CATEGORY(lcOther, "other.sample")

namespace {

// At file scope because a Qt message handler is a plain function pointer and can carry no state of
// its own.
QStringList seen;

void recordingHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    seen.append(message);
}

// A file that cannot be opened reads as empty, just like a file without content.
QString contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestDiagnosticsFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QtMessageHandler original = nullptr;

    QString logPath(const QString& suffix = {}) const
    {
        return dir.filePath(QStringLiteral("logs/") + DiagnosticsFile::fileName + suffix);
    }

private slots:
    void init()
    {
        seen.clear();
        // The temporary folder outlives the single test, so lines left by an earlier one would
        // upset the counts.
        QDir(dir.filePath("logs")).removeRecursively();
        original = qInstallMessageHandler(recordingHandler);
    }

    void cleanup() { qInstallMessageHandler(original); }

    void accepts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("debug") << int(QtDebugMsg) << "quorix.http" << false;
        QTest::newRow("info") << int(QtInfoMsg) << "quorix.http" << true;
        QTest::newRow("warning") << int(QtWarningMsg) << "quorix.http" << true;
        QTest::newRow("critical") << int(QtCriticalMsg) << "quorix.http" << true;
        QTest::newRow("toolkit") << int(QtWarningMsg) << "qt.network.ssl" << false;
        QTest::newRow("default category") << int(QtWarningMsg) << "default" << false;
        // Shares the letters of the own prefix but lacks the dot, so comparing with the bare word
        // would let it through.
        QTest::newRow("prefix only") << int(QtWarningMsg) << "quorixish" << false;
    }

    void accepts()
    {
        QFETCH(int, type);
        QFETCH(QString, category);
        QTEST(DiagnosticsFile::accepts(QtMsgType(type), category.toLatin1().constData()),
              "accepted");
    }

    void ownCategoriesFromInfoUpGoToTheFileAndEverythingGoesOn()
    {
        {
            DiagnosticsFile diagnostics(dir.filePath("logs"));
            QCOMPARE(diagnostics.path(), logPath());
            qCInfo(lcSample) << "started";
            qCWarning(lcSample) << "refused";
            qCWarning(lcOther) << "elsewhere";
            qWarning() << "plain";
        }
        // The object is gone here, so this message must reach the earlier handler but not the
        // file.
        qCWarning(lcSample) << "after";
        const QString content = contentOf(logPath());
        const QStringList lines = content.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].endsWith(" info quorix.sample: started"), qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith(" warning quorix.sample: refused"), qPrintable(lines[1]));
        QVERIFY(QDateTime::fromString(lines[0].section(' ', 0, 0), Qt::ISODateWithMs).isValid());
        QCOMPARE(seen, (QStringList{"started", "refused", "elsewhere", "plain", "after"}));
    }

    void rotatesIntoThreeFilesAtMost()
    {
        // Without its time stamp a line already takes 28 characters, so 40 lines need at least
        // 1120 bytes. Three files of 300 hold 900, which forces the oldest lines out.
        constexpr qint64 limit = 300;
        {
            DiagnosticsFile diagnostics(dir.filePath("logs"), limit);
            for (int i = 0; i < 40; ++i)
                qCInfo(lcSample, "line %02d", i);
        }
        QVERIFY(!QFile::exists(logPath(".3")));
        QStringList kept;
        // From the oldest file to the newest, so that kept ends up in the order of writing.
        for (const char* suffix : {".2", ".1", ""}) {
            const QString content = contentOf(logPath(suffix));
            QVERIFY2(!content.isEmpty(), suffix);
            QVERIFY(content.size() <= limit);
            kept += content.split('\n', Qt::SkipEmptyParts);
        }
        // The newest lines, in order, without a gap between the files.
        QVERIFY(kept.last().endsWith("line 39"));
        // The two digits from %02d must rise by one from line to line, also across the border
        // between two files.
        for (int i = 1; i < kept.size(); ++i)
            QCOMPARE(kept[i].right(2).toInt(), kept[i - 1].right(2).toInt() + 1);
    }

    void aNewStartAppendsToTheFile()
    {
        {
            DiagnosticsFile diagnostics(dir.filePath("logs"));
            qCInfo(lcSample) << "first start";
        }
        {
            DiagnosticsFile diagnostics(dir.filePath("logs"));
            qCInfo(lcSample) << "second start";
        }
        const QString content = contentOf(logPath());
        QVERIFY(content.contains("first start") && content.contains("second start"));
    }
};

QTEST_GUILESS_MAIN(TestDiagnosticsFile)
#include "tst_diagnostics_file.moc"
