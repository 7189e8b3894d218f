/*
 * Feeds hand-written appcasts to the update checker over a local server and compares the decision
 * it returns, then passes decisions to the prompt actions and looks at what they open or remember.
 * The decision carries the newest suitable version, whether it is due and whether it blocks.
 * Installed version, preferences and URL opener come from the fake platform, which is renewed
 * before each test. Within one test it stays the same, so an ignored version carries over from one
 * check to the next.
 */
#include "fake_platform.h"
#include "main/update/update_checker.h"
#include "main/update/update_prompt_actions.h"
#include "scripted_http_server.h"

#include <QtTest>

namespace {

// An appcast item for every system or for the one named.
QByteArray item(const QByteArray& version, const QByteArray& os = {}, bool critical = false)
{
    // The download address is derived from the version: "1.0.6" gives quorix-1.0.6.tar.gz, which
    // lets a test tell from the opened address which item was chosen.
    QByteArray xml = "<item><sparkle:version>" + version + "</sparkle:version>";
    if (!os.isEmpty())
        xml += "<sparkle:os>" + os + "</sparkle:os>";
    if (critical)
        xml += "<sparkle:criticalUpdate/>";
    return xml + "<enclosure url=\"https://example.test/quorix-" + version + ".tar.gz\"/></item>";
}

// Returns a whole raw HTTP answer, status line included, so a row can also alter the status.
QByteArray appcast(const QByteArray& items)
{
    return ScriptedHttpServer::answer(
        "HTTP/1.1 200 OK",
        "<rss version=\"2.0\" "
        "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
        "<channel>" +
            items + "</channel></rss>",
        "application/rss+xml");
}

} // namespace

class TestUpdateChecker : public QObject {
    Q_OBJECT
private:
    ScriptedHttpServer server_;
    FakePlatform platform_;

    // Fixes the system to linux 12, so the rows that filter by system give the same result on
    // every machine. The appcast address comes from the defaults, which is why QUORIX_BASE_URL is
    // set first, in initTestCase.
    UpdateChecker::Options options(bool localEnvironment = false) const
    {
        UpdateChecker::Options options = UpdateChecker::defaultOptions();
        options.systemName = QStringLiteral("linux");
        options.systemVersion = QStringLiteral("12");
        options.localEnvironment = localEnvironment;
        return options;
    }

    // Queues the answer before checking, and uses a new checker each time, so whatever lasts
    // between two calls must live in the platform and not in the checker.
    UpdateDecision checkAgainst(const QByteArray& raw, bool localEnvironment = false)
    {
        server_.enqueue(raw);
        UpdateChecker checker(options(localEnvironment));
        return QCoro::waitFor(checker.check());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server_.listen());
        qputenv("QUORIX_BASE_URL",
                QByteArray("http://127.0.0.1:") + QByteArray::number(server_.port()));
    }

    void init()
    {
        server_.clearRequests();
        platform_ = FakePlatform{};
        // Has to follow the assignment, so that the code under test gets the new fakes and not
        // those of the previous test.
        platform_.install();
    }

    void decision_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("ignored"); // empty: none remembered
        QTest::addColumn<bool>("due");
        QTest::addColumn<bool>("blocking");
        // The newest version is reported even when it is not due, so this column is often filled
        // where due is false.
        QTest::addColumn<QString>("newest"); // empty: none

        QTest::newRow("newer") << appcast(item("1.0.3") + item("1.0.5")) << "1.0.4"
                               << "" << true << false << "1.0.5";
        QTest::newRow("equal") << appcast(item("1.0.4")) << "1.0.4"
                               << "" << false << false << "1.0.4";
        QTest::newRow("older") << appcast(item("1.0.3")) << "1.0.4"
                               << "" << false << false << "1.0.3";
        // By version precedence 1.0.4-beta.1 comes before 1.0.4, so it counts as older although
        // its text is longer.
        QTest::newRow("pre-release of the installed version")
            << appcast(item("1.0.4-beta.1")) << "1.0.4"
            << "" << false << false << "1.0.4-beta.1";
        // 2.0.0 and 3.0.0 are higher but meant for other systems, so 1.0.5 is both the newest and
        // the one offered.
        QTest::newRow("newer on this system only")
            << appcast(item("2.0.0", "macos") + item("1.0.5", "linux") + item("3.0.0", "windows"))
            << "1.0.4"
            << "" << true << false << "1.0.5";
        QTest::newRow("other systems only") << appcast(item("2.0.0", "macos")) << "1.0.4"
                                            << "" << false << false << "";
        QTest::newRow("critical newer blocks") << appcast(item("1.0.5", {}, true)) << "1.0.4"
                                               << "" << true << true << "1.0.5";
        // The critical mark sits on 1.0.4, which is already installed, so it no longer forces the
        // step to 1.0.6.
        QTest::newRow("critical already installed, newer does not block")
            << appcast(item("1.0.4", {}, true) + item("1.0.6")) << "1.0.4"
            << "" << true << false << "1.0.6";
        // The newest item, 1.1.0, is not critical itself. The update blocks because the critical
        // 1.0.5 lies above the installed 1.0.4 and has been missed.
        QTest::newRow("critical between installed and newest blocks")
            << appcast(item("1.0.5", {}, true) + item("1.1.0")) << "1.0.4"
            << "" << true << true << "1.1.0";
        QTest::newRow("ignored version not offered") << appcast(item("1.0.5")) << "1.0.4"
                                                     << "1.0.5" << false << false << "1.0.5";
        QTest::newRow("version above the ignored one offered")
            << appcast(item("1.0.5") + item("1.0.6")) << "1.0.4"
            << "1.0.5" << true << false << "1.0.6";
        // A critical update overrides the remembered choice: 1.0.5 is ignored, yet due and
        // blocking.
        QTest::newRow("ignored but blocking still offered")
            << appcast(item("1.0.5", {}, true)) << "1.0.4"
            << "1.0.5" << true << true << "1.0.5";
        // "dev" cannot be compared with 1.0.5, and the outcome is no offer, though the newest
        // version is still found.
        QTest::newRow("unreadable installed version") << appcast(item("1.0.5")) << "dev"
                                                      << "" << false << false << "1.0.5";
        QTest::newRow("not xml") << ScriptedHttpServer::answer("HTTP/1.1 200 OK",
                                                               "{\"version\":\"9.0.0\"}")
                                 << "1.0.4"
                                 << "" << false << false << "";
        // The body alone would offer 9.0.0, so this row shows that the status is checked before
        // the content counts.
        QTest::newRow("http error with an appcast body")
            << appcast(item("9.0.0")).replace("200 OK", "404 Not Found") << "1.0.4"
            << "" << false << false << "";
        QTest::newRow("connection dropped") << QByteArray() << "1.0.4"
                                            << "" << false << false << "";
    }
    void decision()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, installed);
        QFETCH(QString, ignored);
        QFETCH(bool, due);
        QFETCH(bool, blocking);
        QFETCH(QString, newest);
        platform_.packageInfo->installedVersion = installed;
        // The key is left out altogether when nothing is ignored, as on a first start.
        if (!ignored.isEmpty())
            platform_.preferences->values.insert(QStringLiteral("update/ignoredVersion"), ignored);

        const UpdateDecision decision = checkAgainst(raw);

        QCOMPARE(decision.due, due);
        QCOMPARE(decision.blocking, blocking);
        // Outside the local environment the prompt follows due exactly, and the ignore and later
        // buttons stay hidden.
        QCOMPARE(decision.showPrompt, due);
        QVERIFY(!decision.showIgnoreAndLater);
        QCOMPARE(decision.newest ? decision.newest->version : QString(), newest);
        QCOMPARE(decision.installedVersion, installed);
    }

    void fetchesTheServiceAppcast()
    {
        checkAgainst(appcast(item("1.0.5")));
        QCOMPARE(server_.requests().size(), 1);
        QVERIFY(server_.requests().first().startsWith(
            "GET /quorix-desktop/quorix-desktop-appcast/ HTTP/1.1\r\n"));
    }

    void unreachableAppcast()
    {
        // Listening and then closing yields a port that was free a moment ago and now has nobody
        // answering on it.
        ScriptedHttpServer closed;
        QVERIFY(closed.listen());
        const quint16 port = closed.port();
        closed.close();
        UpdateChecker::Options unreachable = options();
        unreachable.appcastUrl.setPort(port);
        UpdateChecker checker(unreachable);

        const UpdateDecision decision = QCoro::waitFor(checker.check());

        QVERIFY(!decision.due);
        QVERIFY(!decision.showPrompt);
    }

    void oversizedAppcastIsNotLoaded()
    {
        const QByteArray padding = "<!--" + QByteArray(5 * 1024 * 1024, '-') + "-->";
        const UpdateDecision decision = checkAgainst(appcast(item("9.0.0") + padding));
        QVERIFY(!decision.due);
        QVERIFY(!decision.newest);
    }

    void messageFillsPlaceholders()
    {
        // The name must be set before the check, because the message is already filled in within
        // the decision. The version appears as the appcast spells it, with its leading "v", and
        // 1.0.4 is what a new fake platform reports as installed.
        platform_.packageInfo->name = QStringLiteral("Quorix");
        const UpdateDecision decision = checkAgainst(appcast(item("v1.1.0-beta.2")));
        QCOMPARE(decision.message,
                 QStringLiteral("A new version of Quorix is available! Version v1.1.0-beta.2 is "
                                "now available-you have 1.0.4."));
    }

    void localEnvironmentPromptsOnceWithoutUpdate()
    {
        // Both checks use one checker, unlike checkAgainst. The appcast offers the installed
        // 1.0.4, so the first prompt comes from the local environment alone and the second check
        // stays quiet.
        UpdateChecker checker(options(true));
        server_.enqueue(appcast(item("1.0.4")));
        const UpdateDecision first = QCoro::waitFor(checker.check());
        server_.enqueue(appcast(item("1.0.4")));
        const UpdateDecision second = QCoro::waitFor(checker.check());

        QVERIFY(!first.due);
        QVERIFY(first.showPrompt);
        QVERIFY(first.showIgnoreAndLater);
        QVERIFY(!second.showPrompt);
        QVERIFY(second.showIgnoreAndLater);
    }

    void localEnvironmentPromptsEveryTimeAnUpdateIsDue()
    {
        // The once-only limit covers prompts without an update. With 1.0.5 due, the same checker
        // prompts on both runs.
        UpdateChecker checker(options(true));
        for (int run = 0; run < 2; ++run) {
            server_.enqueue(appcast(item("1.0.5")));
            QVERIFY(QCoro::waitFor(checker.check()).showPrompt);
        }
    }

    void updateNowOpensTheNewestRelease_data()
    {
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<int>("outcome");
        QTest::newRow("opens and closes")
            << true << false << int(UpdatePromptActions::Outcome::closeDialog);
        // Marking 1.0.5 critical makes the decision blocking, so the dialog stays even though the
        // address was opened.
        QTest::newRow("blocking keeps the dialog")
            << true << true << int(UpdatePromptActions::Outcome::keepDialog);
        QTest::newRow("cannot open")
            << false << false << int(UpdatePromptActions::Outcome::closeDialog);
    }
    void updateNowOpensTheNewestRelease()
    {
        QFETCH(bool, canOpen);
        QFETCH(bool, critical);
        QFETCH(int, outcome);
        platform_.urlOpener->nextCanOpen = canOpen;
        const UpdateDecision decision =
            checkAgainst(appcast(item("1.0.6") + item("1.0.5", {}, critical)));

        QCOMPARE(int(UpdatePromptActions::updateNow(decision)), outcome);

        // The address is that of 1.0.6, the newest, even when the lower 1.0.5 is the critical one.
        // If the opener cannot open it, nothing is recorded.
        const QList<QUrl> expected =
            canOpen ? QList{QUrl(QStringLiteral("https://example.test/quorix-1.0.6.tar.gz"))}
                    : QList<QUrl>{};
        QCOMPARE(platform_.urlOpener->opened, expected);
    }

    void updateNowOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.test/q.tar.gz" << true;
        QTest::newRow("http in the local environment") << "http://127.0.0.1:8000/q.tar.gz" << true;
        QTest::newRow("file") << "file:///usr/bin/xterm" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("mailto") << "mailto:someone@example.test" << false;
        QTest::newRow("rustdesk") << "rustdesk://connect" << false;
    }
    void updateNowOpensOnlyWebAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        platform_.urlOpener->opened.clear();
        // Built by hand, without a server, so that the address scheme is the one thing that varies
        // between rows.
        UpdateDecision decision;
        decision.newest = AppcastItem{QStringLiteral("9.0.0"), {}, {}, {}, false, QUrl(address)};
        UpdatePromptActions::updateNow(decision);
        QCOMPARE(platform_.urlOpener->opened, opened ? QList{QUrl(address)} : QList<QUrl>{});
    }

    void ignoredVersionIsNotOfferedAgain()
    {
        const UpdateDecision offered = checkAgainst(appcast(item("1.0.5")));
        QVERIFY(offered.due);

        QCOMPARE(UpdatePromptActions::ignore(offered),
                 UpdatePromptActions::Outcome::closeDialogAndContinue);

        // Ignoring holds for the version that was offered: 1.0.5 stays quiet, while 1.0.6 is
        // offered again.
        QVERIFY(!checkAgainst(appcast(item("1.0.5"))).due);
        QVERIFY(checkAgainst(appcast(item("1.0.6"))).due);
    }

    void laterChangesNothing()
    {
        const UpdateDecision offered = checkAgainst(appcast(item("1.0.5")));
        QCOMPARE(UpdatePromptActions::later(offered),
                 UpdatePromptActions::Outcome::closeDialogAndContinue);
        // The same 1.0.5 is due once more, so later leaves no remembered version behind.
        QVERIFY(checkAgainst(appcast(item("1.0.5"))).due);
        QVERIFY(platform_.urlOpener->opened.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUpdateChecker)
#include "tst_update_checker.moc"
