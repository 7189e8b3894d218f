/*
 * Drives the build detail screen through a running app and a separate service process, checking
 * what the user sees against what the service itself reports. The setup signs in and posts five
 * builds. Each test then pushes a detail route on the builds section's stack, acts through clicks
 * or the fake window manager, and reads the result from widgets, the view model or a fresh fetch.
 * Qt Test runs the slots in declaration order and some depend on it: the build stopped by the
 * first test is reopened later as an ended one. The stack, the window manager's flags and the
 * service are shared, so each test starts with a reset.
 */
#include "app.h"
#include "app_fixture.h"
#include "builds/provider/build_provider.h"
#include "builds/services/build_services.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/build_detail_window_handler.h"
#include "builds/views/build_details_ipa.h"
#include "builds/views/info_box.h"
#include "builds/views/qr_code_view.h"
#include "commons/controls/default_modal.h"
#include "commons/http/api_request.h"
#include "l10n/l10n.h"
#include "local_service_process.h"
#include "locator.h"
#include "main/home_view.h"
#include "router.h"
#include "router/route_table.h"
#include "screenshot.h"
#include "shared_providers.h"

#include <QAbstractButton>
#include <QLabel>
#include <QtTest>

#include <csignal>

using namespace std::chrono_literals;

// The build detail screen in the builds section, offscreen, against the local
// service: leaving a running build started here asks first and stops it on
// "Yes"; closing the window keeps it open until the stop was answered, or for
// at most five seconds when the service does not answer.
class TestBuildDetailScreen : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    // Declared after the service, so it is destroyed first, while the service object still exists.
    // The reference below binds to a member of the fixture and therefore has to follow it.
    AppFixture fixture;
    FakePlatform& platform = fixture.platform;
    // Started together, so that they run while the tests follow them in turn.
    Build quitBuild;
    Build closedBuild;
    Build hungBuild;
    Build succeededBuild;
    Build failedBuild;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    // Null as long as the root router shows another screen, which is why the setup polls this
    // before anything calls builds(), which dereferences it.
    HomeView* home() { return qobject_cast<HomeView*>(router()->root()->currentScreen()); }
    StackRouter* builds()
    {
        return home()->sectionRouter(RouteTable::sectionIndex(RouteId::buildsHome));
    }
    // Null whenever the top of the builds stack is not a detail screen, so the tests also use it
    // to ask whether the screen is open.
    BuildDetailView* screen() { return qobject_cast<BuildDetailView*>(builds()->currentScreen()); }
    BuildProvider& buildList() { return locator().get<SharedProviders>()->get<BuildProvider>(); }
    // Looked up afresh on each call, so a null result means that no dialog is in the app's widget
    // tree now.
    DefaultModal* modal() { return fixture.app->findChild<DefaultModal*>(); }

    // Posts straight to the service instead of going through the start form. The returned copy
    // keeps "in_progress" for good; listed() fetches the current state when a test needs an ended
    // build.
    Build startBuild(const QString& name, const QString& outcome = QStringLiteral("succeeded"))
    {
        const auto started = QCoro::waitFor(APIRequest::post(
            QStringLiteral("local-service/builds/"),
            QJsonObject{{"build_type", "ad-hoc"}, {"name", name}, {"outcome", outcome}}));
        Build build = Build::fromJson(*started.data).value_or(Build{});
        build.statusCode = QStringLiteral("in_progress"); // as the start form records it
        return build;
    }

    // Asks the service rather than the app's own state, so a test can tell a stop that was carried
    // out from one merely shown. A failed fetch gives "<error>", which matches none of the
    // expected statuses.
    QString statusAtService(const Build& build)
    {
        const auto fetched = QCoro::waitFor(BuildServices::fetchBuild(*build.key));
        return fetched.hasError ? QStringLiteral("<error>")
                                : fetched.data->statusCode.value_or(QString()).text();
    }

    // The build as the list would show it.
    Build listed(const Build& build)
    {
        return *QCoro::waitFor(BuildServices::fetchBuild(*build.key)).data;
    }

    // Opens the screen as the start form does, once the build runs there
    // (with some lines of log, when asked).
    bool openRunning(const Build& build, bool withLog = false)
    {
        builds()->push(BuildDetailRoute({.buildObj = QVariant::fromValue(build)}));
        // The condition below dereferences screen(), so the screen has to be there first.
        if (!QTest::qWaitFor([this] { return screen() != nullptr; }, 5000))
            return false;
        return QTest::qWaitFor(
            [this, withLog] {
                // Nothing is known until the first answer arrives, hence the null check. A build
                // that has already ended does not satisfy the condition, and the wait then runs
                // out and returns false.
                const auto& last = screen()->viewModel()->lastBuildInfo();
                return last && (last->isWaitingInstance() || last->isInProgress()) &&
                       (!withLog || screen()->viewModel()->logs().text().contains(
                                        QStringLiteral("Resolving dependencies")));
            },
            15000);
    }

    void clickBack()
    {
        auto* back = screen()->findChild<QAbstractButton*>(QStringLiteral("backButton"));
        QVERIFY(back && back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
    }

    // Takes the button's object name, not its label. The dialog may appear some time after the
    // click that asks for it, so it is polled for.
    void clickInModal(const char* button)
    {
        QTRY_VERIFY(modal());
        QTest::mouseClick(modal()->findChild<QAbstractButton*>(button), Qt::LeftButton);
    }

    void shot(const char* name)
    {
        if (!qEnvironmentVariableIsSet("QUORIX_SCREENSHOT_DIR"))
            return;
        // Keeps the event loop running, so that pending layout and painting can finish before the
        // picture is taken.
        QTest::qWait(400);
        QVERIFY(saveScreenshot(fixture.app, name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fixture.startSignedIn(service, {"--build-seconds", "10"}, {1280, 900}));
        QTRY_VERIFY(home());
        router()->switchTab(RouteTable::sectionIndex(RouteId::buildsHome));
        // The quit test dereferences this list. Waiting here also means that the first load was
        // over before the builds below were posted, so it cannot contain them.
        QTRY_VERIFY(buildList().builds().has_value());
        quitBuild = startBuild(QStringLiteral("quit-asked"));
        closedBuild = startBuild(QStringLiteral("window-closed"));
        hungBuild = startBuild(QStringLiteral("window-closed-on-hung-service"));
        succeededBuild = startBuild(QStringLiteral("shared-with-testers"));
        failedBuild = startBuild(QStringLiteral("missing-profile"), QStringLiteral("failed"));
    }

    void cleanupTestCase() { fixture.stop(); }

    void init()
    {
        // The closing tests leave this flag true, and a following check that the window is still
        // open would fail at once.
        platform.windowManager->destroyed = false;
        // Tests may end with their screen still open, as the one for finished builds does with the
        // failed build. Popping the stack directly avoids the back button and its question.
        while (builds()->canPop())
            builds()->pop();
        QTRY_VERIFY(!screen());
    }

    void quitDialogStopsTheBuildOnlyOnYes()
    {
        const Build& build = quitBuild;
        // The log lines are waited for only when pictures are taken, so that the running screen is
        // not captured with an empty log.
        QVERIFY(openRunning(build, qEnvironmentVariableIsSet("QUORIX_SCREENSHOT_DIR")));
        QCOMPARE(screen()->findChild<QLabel*>(QStringLiteral("title"))->text(),
                 QStringLiteral("Ongoing build"));
        shot("build-detail-running");

        clickBack();
        QTRY_VERIFY(modal());
        QCOMPARE(modal()->findChild<QLabel*>(QStringLiteral("DefaultModalTitle"))->text(),
                 QStringLiteral("Quit ongoing build"));
        shot("build-detail-quit-dialog");
        // Declining first: the dialog goes, the screen stays, and the service must not have
        // stopped the build.
        clickInModal("DefaultModalCancel");
        QTRY_VERIFY(!modal());
        QVERIFY(screen());
        QVERIFY(statusAtService(build) != QStringLiteral("stopped"));

        clickBack();
        clickInModal("DefaultModalConfirm");
        QTRY_VERIFY(!screen());
        QTRY_VERIFY(!modal());
        // Compared once, without polling: by the time the screen is gone, the service must already
        // have carried out the stop. The list has to show the same status without the test asking
        // for a reload.
        QCOMPARE(statusAtService(build), QStringLiteral("stopped"));
        QCOMPARE(buildList().builds()->first().key, build.key);
        QCOMPARE(buildList().builds()->first().statusCode, QStringLiteral("stopped"));
    }

    void closingTheWindowWaitsForTheStop()
    {
        const Build& build = closedBuild;
        QVERIFY(openRunning(build));
        QVERIFY(platform.windowManager->preventClose);
        // The spy must exist before the close is requested, or an early signal would be missed.
        QSignalSpy left(screen()->viewModel(), &BuildDetailViewModel::left);

        platform.windowManager->requestClose();
        QVERIFY(!platform.windowManager->destroyed); // the stop request is on its way
        QTRY_VERIFY(platform.windowManager->destroyed);
        QCOMPARE(left.size(), 1); // answered before the window went
        QCOMPARE(statusAtService(build), QStringLiteral("stopped"));
    }

    void closingTheWindowGivesUpOnAServiceThatDoesNotAnswer()
    {
        QVERIFY(openRunning(hungBuild));
        QSignalSpy left(screen()->viewModel(), &BuildDetailViewModel::left);
        // SIGSTOP suspends the service process without ending it, so its connections stay open and
        // the stop request hangs instead of failing. The timer starts once the process is
        // suspended.
        QElapsedTimer timer;
        ::kill(pid_t(service.processId()), SIGSTOP);
        timer.start();
        platform.windowManager->requestClose();
        QTest::qWait(1000);
        QVERIFY(!platform.windowManager->destroyed);
        // Together with the second already waited, this allows about 8 seconds. The lower bound
        // checked below is nine tenths of the timeout: 4500 ms for a timeout of 5000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(platform.windowManager->destroyed, 7000);
        const qint64 waited = timer.elapsed();
        ::kill(pid_t(service.processId()), SIGCONT);
        // No event loop has run since the service was resumed, so an answer arriving now cannot
        // have been processed yet.
        QVERIFY(left.isEmpty());
        // A coarse timer may fire up to 5 % early.
        QVERIFY2(waited >= BuildDetailWindowHandler::leaveTimeout.count() * 9 / 10,
                 qPrintable(QString::number(waited)));
        QTRY_VERIFY_WITH_TIMEOUT(left.size() == 1, 10000); // the stop is answered in the end
    }

    void leftScreenLetsTheWindowCloseAtOnce()
    {
        // Needs the first test to have stopped this build; the fresh fetch brings that status
        // along, which the stored copy lacks.
        builds()->push(BuildDetailRoute(
            {.buildObj = QVariant::fromValue(listed(quitBuild)), .previewFromList = true}));
        QTRY_VERIFY(screen() && !screen()->viewModel()->isLoading());
        // Closing is held back while the screen is open, even for an ended build; leaving the
        // screen is what releases it.
        QVERIFY(platform.windowManager->preventClose);
        clickBack();
        QTRY_VERIFY(!screen());
        QVERIFY(!modal());
        QTRY_VERIFY(!platform.windowManager->preventClose);
        platform.windowManager->requestClose();
        // No events are processed after the request, so the window must have gone within the call
        // itself.
        QVERIFY(platform.windowManager->destroyed);
    }

    // Log events redraw the log only: a selection in the information boxes
    // lasts while the log streams in, and the boxes follow a new status in
    // place, the focus and the selection staying where they are.
    void logEventsKeepASelectionInTheBoxes()
    {
        // A build of its own, because the log has to be still growing while the selection is held.
        const Build build = startBuild(QStringLiteral("selected-while-logging"));
        QVERIFY(openRunning(build, true));
        // QPointer turns null when its object is deleted, so the later checks prove that the box
        // and the label are the same objects and were not rebuilt.
        QPointer<InfoBox> box =
            screen()->findChild<InfoBox*>(QStringLiteral("BuildGeneralInformationBox"));
        QVERIFY(box);
        QPointer<QLabel> value = box->findChild<QLabel*>(QStringLiteral("infoBoxValue"));
        QPointer<QLabel> chip = box->findChild<QLabel*>(QStringLiteral("buildStatusChip"));
        // A widget gets the keyboard focus only in an active window.
        fixture.app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture.app));
        value->setFocus(Qt::TabFocusReason);
        value->setSelection(0, 3);
        const qsizetype logged = screen()->viewModel()->logs().size();
        QTRY_VERIFY_WITH_TIMEOUT(screen()->viewModel()->logs().size() > logged + 200, 15000);
        QVERIFY(box);
        QCOMPARE(value->selectedText().size(), 3);

        QTRY_VERIFY_WITH_TIMEOUT(screen()->viewModel()->lastBuildInfo()->hasSucceeded(), 20000);
        const QString status = screen()->viewModel()->lastBuildInfo()->status.value();
        // The chip may lag behind the view model, so it is polled; the null check turns a deleted
        // chip into a failed comparison instead of a crash.
        QTRY_COMPARE(chip ? chip->text() : QString(), status);
        QVERIFY(box && value);
        QVERIFY(value->hasFocus());
        QCOMPARE(value->selectedText().size(), 3);
    }

    // A build the service no longer has says so, retries nothing, and the
    // back arrow leaves without asking to stop it.
    void goneBuildSaysSo()
    {
        Build forgotten;
        forgotten.key = QStringLiteral("forgotten-build");
        forgotten.name = QStringLiteral("forgotten");
        forgotten.buildType = QStringLiteral("ad-hoc");
        // Marked as running on purpose: leaving such a build would normally ask first, so the
        // missing dialog at the end shows that the gone state takes precedence.
        forgotten.statusCode = QStringLiteral("in_progress");
        builds()->push(BuildDetailRoute({.buildObj = QVariant::fromValue(forgotten)}));
        QTRY_VERIFY(screen() && screen()->viewModel()->buildGone());
        QTRY_VERIFY(screen()->findChild<QLabel*>(QStringLiteral("buildDetailGone")) &&
                    screen()->findChild<QLabel*>(QStringLiteral("buildDetailGone"))->isVisible());
        QCOMPARE(screen()->findChild<QLabel*>(QStringLiteral("buildDetailGone"))->text(),
                 L10n().buildDetailGone());
        // A build that is gone must not be reported as an ordinary loading failure.
        QVERIFY(!screen()->findChild<QLabel*>(QStringLiteral("buildDetailLoadFailed")));
        shot("build-detail-gone");
        clickBack();
        QTRY_VERIFY(!screen());
        QVERIFY(!modal());
    }

    // Opened from the list once ended: a succeeded ad hoc build offers its IPA
    // as a link and a QR code of the same address; a failed one offers none.
    void finishedBuildsFromTheList()
    {
        QTRY_VERIFY_WITH_TIMEOUT(statusAtService(succeededBuild) == QStringLiteral("succeeded") &&
                                     statusAtService(failedBuild) == QStringLiteral("failed"),
                                 15000);
        builds()->push(BuildDetailRoute(
            {.buildObj = QVariant::fromValue(listed(succeededBuild)), .previewFromList = true}));
        QTRY_VERIFY(screen() && screen()->findChild<BuildDetailsIPA*>());
        const QString ipaUrl = screen()->viewModel()->ipaUrl().value_or(QString());
        QVERIFY(ipaUrl.endsWith(QStringLiteral("/Runner.ipa")));
        QCOMPARE(screen()->findChild<QrCodeView*>()->text(), ipaUrl);
        QVERIFY(screen()->findChild<QLabel*>(QStringLiteral("ipaLink"))->text().contains(ipaUrl));
        QVERIFY(screen()->viewModel()->logs().text().contains(QStringLiteral("Build finished")));
        QCOMPARE(screen()->findChild<QLabel*>(QStringLiteral("title"))->text(),
                 QStringLiteral("Build"));
        shot("build-detail-succeeded-ad-hoc");
        clickBack();
        // Until the first screen is gone, screen() would return it, and the checks for the failed
        // build could read the wrong one.
        QTRY_VERIFY(!screen());

        builds()->push(BuildDetailRoute(
            {.buildObj = QVariant::fromValue(listed(failedBuild)), .previewFromList = true}));
        QTRY_VERIFY(screen() && screen()->viewModel()->lastBuildInfo());
        QTRY_VERIFY(screen()->viewModel()->logs().text().contains(QStringLiteral("Build failed")));
        // Checked after the final log line has arrived, so the panel is not missing merely because
        // the build is still loading.
        QVERIFY(!screen()->findChild<BuildDetailsIPA*>());
        shot("build-detail-failed");
    }

    // A busy service is waited for where the build loads, the wait counting down.
    void aBusyServiceIsWaitedForWhileTheBuildLoads()
    {
        // Fetched before the busy answer is armed: with a count of 1, a later request to this
        // build's path could use it up before the screen loads.
        const Build build = listed(succeededBuild);
        const auto armed = QCoro::waitFor(
            APIRequest::post(QStringLiteral("local-service/busy-next/"),
                             QJsonObject{{"count", 1},
                                         {"status", 503},
                                         {"retry_after", 2},
                                         {"path", "/api/v1/builds/" + *succeededBuild.key + "/"}},
                             false));
        QVERIFY(!armed.hasError);
        builds()->push(
            BuildDetailRoute({.buildObj = QVariant::fromValue(build), .previewFromList = true}));
        QTRY_VERIFY(screen());
        auto* busy = screen()->findChild<QLabel*>(QStringLiteral("serviceBusyLine"));
        QVERIFY(busy);
        QTRY_VERIFY(busy->isVisible());
        // The seconds left change while the test looks, so only the fixed beginning is compared.
        QVERIFY2(busy->text().startsWith(QStringLiteral("The service is busy; trying again in ")),
                 qPrintable(busy->text()));
        // The panel appears once the retry has loaded the build. The default limit of 5 seconds
        // leaves room for the 2 seconds asked for in retry_after.
        QTRY_VERIFY(screen()->findChild<BuildDetailsIPA*>());
        QVERIFY(!busy->isVisible());
    }
};

// Supplies main() with a QApplication and runs the slots. The generated moc source is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestBuildDetailScreen)
#include "tst_build_detail_screen.moc"
