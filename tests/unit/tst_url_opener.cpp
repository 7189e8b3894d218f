/*
 * Checks which addresses and local files the opener accepts, using a fake whose opened list shows
 * what was passed on. The first pair of slots covers URL schemes, the second covers paths in a
 * temporary project folder. Rows that expect a refusal need both a false result and a warning, and
 * must leave the list empty.
 */
#include "fake_platform.h"

#include <QtTest>

class TestUrlOpener : public QObject {
    Q_OBJECT
private slots:
    void opensOnlyTheSchemesTheClientUses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://quorix.example/docs" << true;
        QTest::newRow("http") << "http://127.0.0.1:8000/" << true;
        QTest::newRow("mailto") << "mailto:support@quorix.example" << true;
        QTest::newRow("rustdesk") << "rustdesk://connection/new/42" << true;
        QTest::newRow("vnc") << "vnc://127.0.0.1:5900" << true;
        // Schemes are case-insensitive, so this must be treated like the https row.
        QTest::newRow("upper-case scheme") << "HTTPS://quorix.example/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://quorix.example/" << false;
        QTest::newRow("no scheme") << "quorix.example/page" << false;
    }
    void opensOnlyTheSchemesTheClientUses()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        FakeUrlOpener opener;
        // ignoreMessage has to come before the call that warns, and it covers a single message. It
        // also fails the test if the message never arrives, so it is set only for refused rows.
        if (!allowed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused to open an address"));
        QCOMPARE(opener.canOpen(QUrl(address)), allowed);
        // canOpen used up the first expectation, and open must warn again by itself.
        if (!allowed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused to open an address"));
        QCOMPARE(opener.open(QUrl(address)), allowed);
        // An allowed address must be listed exactly once, which also shows that canOpen only
        // answers and adds nothing.
        QCOMPARE(opener.opened, allowed ? QList{QUrl(address)} : QList<QUrl>{});
    }

    // A file of a project opens with the system's handler of its type, unless
    // opening it would run it.
    void opensOnlyFilesThatCannotRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opens");
        QTest::newRow("source file") << "AppDelegate.swift" << true;
        QTest::newRow("script that can run") << "build.sh" << false;
        QTest::newRow("folder") << "Runner.xcodeproj" << false;
        QTest::newRow("missing") << "Missing.swift" << false;
        QTest::newRow("relative") << "relative" << false;
    }
    void opensOnlyFilesThatCannotRun()
    {
        QFETCH(QString, name);
        QFETCH(bool, opens);
        // Every row gets its own folder, which is deleted with its contents when the slot returns.
        QTemporaryDir project;
        QDir(project.path()).mkdir(QStringLiteral("Runner.xcodeproj"));
        for (const char* file : {"AppDelegate.swift", "build.sh"}) {
            // The QFile closes at the end of each pass, leaving an empty file; the test needs only
            // its name and permissions.
            QFile made(project.filePath(QString::fromLatin1(file)));
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        // The owner's execute bit is what sets build.sh apart from the source file, as both are
        // otherwise empty regular files.
        QFile::setPermissions(project.filePath(QStringLiteral("build.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The "relative" row is a marker: it passes the bare name AppDelegate.swift, without the
        // project folder, so the path is refused although a file of that name was made there.
        const QString path = name == QLatin1String("relative") ? QStringLiteral("AppDelegate.swift")
                                                               : project.filePath(name);
        FakeUrlOpener opener;
        if (!opens)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused to open a file"));
        QCOMPARE(opener.openFile(path), opens);
        QCOMPARE(opener.opened, opens ? QList{QUrl::fromLocalFile(path)} : QList<QUrl>{});
    }
};

QTEST_GUILESS_MAIN(TestUrlOpener)
#include "tst_url_opener.moc"
