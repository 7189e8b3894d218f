/*
 * Starts the desktop program as child processes and checks, through its log, exit code and socket
 * file, that a later copy hands over to the running one and that a leftover socket does not stop a
 * new start. Both tests share one temporary folder and must run in the order written, because the
 * second needs the socket left by the first.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Starts the real program, offscreen, in a private runtime and state folder.
class TestRunningCopy : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
        environment.insert("XDG_STATE_HOME", dir.filePath("state"));
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Nothing listens there: the client shows the sign-in screen.
        environment.insert("QUORIX_BASE_URL", "http://127.0.0.1:9");
        return environment;
    }

    // Destroying the QProcess kills its child, so a test that returns early on a failed check
    // leaves no copy running.
    std::unique_ptr<QProcess> start()
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(QStringLiteral(QUORIX_DESKTOP_PATH), {});
        return process;
    }

    QStringList sockets() const
    {
        // Qt lists sockets under the system filter, not among plain files.
        return QDir(dir.filePath("run")).entryList({"quorix-desktop-*.socket"}, QDir::System);
    }

    int linesContaining(const QString& text) const
    {
        // The log may not exist before the first start; that counts as 0.
        QFile log(dir.filePath("state/quorix-desktop/quorix-desktop.log"));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromUtf8(log.readAll()).count(text);
    }

    static void stop(QProcess& process)
    {
        // A kill gives the program no chance to remove its socket, which the second test relies
        // on.
        process.kill();
        process.waitForFinished();
    }

    // Starts a copy that must hand over to the one running and end.
    void handOver()
    {
        // The copies started here share one log, so the check is for one more entry than before,
        // not for a total.
        const int before = linesContaining("brought to the front by a later start");
        auto later = start();
        QVERIFY(later->waitForFinished(10000));
        QCOMPARE(later->exitStatus(), QProcess::NormalExit);
        QCOMPARE(later->exitCode(), 0);
        QTRY_COMPARE(linesContaining("brought to the front by a later start"), before + 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(dir.path()).mkpath("run"));
        QFile::setPermissions(dir.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void aSecondStartHandsOverToTheFirstAndEnds()
    {
        auto first = start();
        // Wait for the socket first: a second start before that might find nobody to hand over to.
        QTRY_COMPARE_WITH_TIMEOUT(sockets().size(), 1, 10000);
        handOver();
        QCOMPARE(first->state(), QProcess::Running);
        stop(*first);
    }

    void aSocketLeftByACopyThatDiedDoesNotBlockTheNextStart()
    {
        QCOMPARE(sockets().size(), 1); // left by the copy killed above
        const int startsBefore = linesContaining("against http://127.0.0.1:9");
        auto next = start();
        QTRY_COMPARE_WITH_TIMEOUT(linesContaining("against http://127.0.0.1:9"), startsBefore + 1,
                                  10000);
        QCOMPARE(next->state(), QProcess::Running);
        handOver();
        stop(*next);
    }
};

QTEST_GUILESS_MAIN(TestRunningCopy)
#include "tst_running_copy.moc"
