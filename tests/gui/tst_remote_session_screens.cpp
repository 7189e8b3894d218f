// The remote session on the build detail screen, offscreen against a local
// service: the connect panel with its tunnel line and the machine's
// credentials, the RustDesk start or the manual-connection dialog, the stop,
// and the patch panel downloading and applying the machine's changes.

#include "app.h"
#include "app_fixture.h"
#include "builds/models/rustdesk_address.h"
#include "builds/packaging/project_archiver.h"
#include "builds/packaging/project_listing.h"
#include "builds/services/build_services.h"
#include "builds/view_models/build_configuration_session.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/manual_connection_dialog.h"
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
#include "test_files.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Listening without a port number lets the system pick an unused one. The probe closes when it
// goes out of scope, so the caller gets a number that nothing is listening on any more.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// The cases share one signed-in app and one service process, so state such as opened addresses and
// shown notifications carries over from case to case. Each case uploads its own project, opens its
// build on the detail screen and ends with leaveScreen(), so the next one starts from the builds
// list.
class TestRemoteSessionScreens : public QObject {
    Q_OBJECT
    LocalServiceProcess service;
    AppFixture fixture;
    // Refers into the fixture, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    FakePlatform& platform = fixture.platform;
    QTemporaryDir dir;
    // Numbers the project folders, project-1, project-2 and so on, so that uploads within the one
    // temporary directory do not overwrite each other.
    int projects = 0;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    HomeView* home() { return qobject_cast<HomeView*>(router()->root()->currentScreen()); }
    // The detail screen sits in the builds section's own stack, one level below the root. Null
    // when the root does not show the home frame, the section has no router yet or another screen
    // is on top, which is what lets the QTRY checks poll it.
    BuildDetailView* screen()
    {
        StackRouter* stack =
            home() ? home()->sectionRouter(RouteTable::sectionIndex(RouteId::buildsHome)) : nullptr;
        return stack ? qobject_cast<BuildDetailView*>(stack->currentScreen()) : nullptr;
    }
    template <class T = QWidget> T* find(const QString& name)
    {
        // Pending layout requests are delivered first, so that a size read from the widget found
        // is the one after layout. Without a detail screen the result is null, not a crash.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return screen() ? screen()->findChild<T*>(name) : nullptr;
    }
    QAbstractButton* button(const QString& name) { return find<QAbstractButton>(name); }
    // Finds a dialog whether or not it is visible, so a check for no modal passes only once the
    // dialog object is gone from the app's tree.
    DefaultModal* modal() { return fixture.app->findChild<DefaultModal*>(); }
    void shot(const char* name)
    {
        // Pictures are taken only when the variable names a directory; an ordinary run skips both
        // the wait and the file.
        if (!qEnvironmentVariableIsSet("QUORIX_SCREENSHOT_DIR"))
            return;
        QTest::qWait(400);
        QVERIFY(saveScreenshot(fixture.app, name));
    }

    // A small project, uploaded as a configuration build with these knobs of
    // its remote session; the build as the start form records it.
    Build startUploaded(const QJsonObject& knobs = {})
    {
        const QString folder = dir.filePath(QStringLiteral("project-%1").arg(++projects));
        writeTestFile(folder + "/pubspec.yaml", "name: app\nversion: 1.0.0+1\n");
        // The dictionary starts empty, so the camera key that the first case looks for after
        // applying the patch can only come from the patch.
        writeTestFile(folder + "/ios/Runner/Info.plist",
                      "<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n");
        const QString archive = folder + ".zip";
        const ProjectListing listing = ProjectListing::scan(folder, IgnoreRules{}.withBuiltIns());
        // A failed pack or start gives back a default Build instead of failing here, because a
        // QVERIFY cannot be used in a function that returns a value.
        if (ProjectArchiver::write(listing, archive, {}).outcome != PackOutcome::ready)
            return {};
        const auto started = QCoro::waitFor(BuildServices::buildStart(
            archive, {{"build_type", "configuration"}, {"mode", "debug"}}));
        if (started.hasError)
            return {};
        Build build = *started.data;
        // The knobs are posted under the build's own key, so they shape this build's remote
        // session and leave those of the other cases alone. This has to happen before the screen
        // opens and starts to connect.
        QCoro::waitFor(APIRequest::post(
            QStringLiteral("local-service/builds/%1/remote/").arg(*build.key), knobs));
        // Status and folder are set on the local copy only. The folder is where the patch is later
        // applied, so the detail screen can find the project without asking for it.
        build.statusCode = QStringLiteral("in_progress");
        build.projectFolder = folder;
        return build;
    }

    void openScreen(const Build& build, std::optional<TunnelInformation> tunnel,
                    bool previewFromList)
    {
        // The build travels inside a QVariant as the route's argument. Leaving out the tunnel
        // opens the screen without a session to connect to, as the case without a patch does.
        router()->navigate(BuildDetailRoute(
            BuildDetailRouteArgs{QVariant::fromValue(build), tunnel, previewFromList}));
        // A failure here returns from this helper only; the calling case runs on and then meets a
        // null screen.
        QTRY_VERIFY(screen());
    }

    void leaveScreen()
    {
        // The page's own exit is awaited while the screen still exists, since the view model is
        // reached through it. Navigating first could take both away.
        QCoro::waitFor(screen()->viewModel()->exitPage());
        router()->navigate(BuildsListRoute());
        QTRY_VERIFY(!screen());
    }

private slots:
    void initTestCase()
    {
        // Builds that take half a second keep the waits short. The window size is fixed because
        // the first case compares exact button sizes.
        QVERIFY(fixture.startSignedIn(service, {"--build-seconds", "0.5"}, {1280, 900}));
    }

    void cleanupTestCase() { fixture.stop(); }

    // Follows one build through its whole session, and the order matters: connecting needs the
    // running machine, the patch is offered only after the stop, and applying needs the download
    // before it.
    void connectPanelStopAndPatchPanel()
    {
        // Stands in for the service on the developer's computer: it only listens, which is enough
        // to give the tunnel a real local port.
        QTcpServer localService;
        QVERIFY(localService.listen(QHostAddress::LocalHost));
        const Build build = startUploaded();
        openScreen(build, TunnelInformation{localService.serverPort(), "127.0.0.1", freePort()},
                   false);

        QTRY_VERIFY_WITH_TIMEOUT(find("BuildDetailsConfigurationConnect"), 10000);
        auto* tunnelLine = find<QLabel>("buildDetailTunnelState");
        // The expected text is built from the view model's tunnel information rather than from the
        // values passed in, so it follows the ports the session really uses.
        const TunnelInformation tunnel = *screen()->viewModel()->tunnelInformation();
        QTRY_COMPARE_WITH_TIMEOUT(
            tunnelLine->text(),
            L10n().buildDetailTunnelForwarding(*tunnel.remotePort, "127.0.0.1", tunnel.port),
            10000);
        QTRY_VERIFY(find("BuildConnectionDetails"));
        QCOMPARE(button("buildDetailConnectToBuild")->size(), QSize(300, 100));
        QCOMPARE(button("buildDetailStopBuild")->size(), QSize(200, 45));
        shot("build_detail_connect_panel");

        // The viewer starts when the system can open its address; no dialog then.
        const BuildConfigurationSession* session = screen()->viewModel()->configurationSession();
        // The fake opener answers that the address can be opened, which selects the viewer branch.
        // The flag is turned round below to reach the dialog.
        platform.urlOpener->nextCanOpen = true;
        QTest::mouseClick(button("buildDetailConnectToBuild"), Qt::LeftButton);
        QTRY_COMPARE(platform.urlOpener->opened.size(), 1);
        // The credentials are copied, so they stay usable for the expected dialog text whatever
        // the session does to its own details later.
        const BuildConnectModel details = *session->connectionDetails();
        QCOMPARE(platform.urlOpener->opened.first(),
                 rustdeskAddress(details.rustdeskId, details.rustdeskPassword));
        // The button being enabled again marks the end of the attempt. Waiting for it first keeps
        // the check for no dialog from passing merely because it came too early.
        QTRY_VERIFY(button("buildDetailConnectToBuild")->isEnabled());
        QVERIFY(!modal());

        // Otherwise the credentials, word for word.
        platform.urlOpener->nextCanOpen = false;
        QTest::mouseClick(button("buildDetailConnectToBuild"), Qt::LeftButton);
        QTRY_VERIFY(modal());
        QCOMPARE(modal()->findChild<QLabel*>("DefaultModalTitle")->text(),
                 QStringLiteral("Connexion settings and credentials"));
        // The dialog only informs, so it has one button to close it and no cancel.
        QVERIFY(!modal()->findChild<QAbstractButton*>("DefaultModalCancel"));
        QCOMPARE(modal()->findChild<QAbstractButton*>("DefaultModalConfirm")->text(),
                 QStringLiteral("Ok"));
        // Spelt out in full instead of taken from L10n, so that a change to the wording or to the
        // order of the credentials shows up here.
        const QString expected =
            "Failed to start Rustdesk automatically. Try to install rustdesk or connect manually "
            "with the following "
            "information.<br><br>RustDesk relay server: 127.0.0.1<br>RustDesk ID: <b>" +
            details.rustdeskId + "</b><br>RustDesk password: <b>" + details.rustdeskPassword +
            "</b><br>VNC: <b>vnc://" + details.hostIp +
            ":5900</b><br>user: <b>quorix</b><br>password: <b>" + details.password + "</b>";
        QCOMPARE(modal()->findChild<QLabel*>("manualConnectionText")->text(), expected);
        shot("manual_connection_dialog");
        QTest::mouseClick(modal()->findChild<QAbstractButton*>("DefaultModalConfirm"),
                          Qt::LeftButton);
        QTRY_VERIFY(!modal());
        // Still one address, the one from the first click: the second attempt went to the dialog
        // without opening anything.
        QCOMPARE(platform.urlOpener->opened.size(), 1);

        // Stopping closes the tunnel and offers the patch; the focus, on the stop
        // button, moves on to the patch panel that replaces it.
        fixture.app->activateWindow();
        // Without an active window QApplication::focusWidget() is null, and the check on where the
        // focus went would have nothing to look at.
        QVERIFY(QTest::qWaitForWindowActive(fixture.app));
        button("buildDetailStopBuild")->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(button("buildDetailStopBuild"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(find("BuildDetailsConfigurationPatch"), 10000);
        // The stop button that held the focus is replaced along with its panel. Any control inside
        // the new panel is accepted, not one in particular.
        QVERIFY(find("BuildDetailsConfigurationPatch")->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!session->sshClient());
        QVERIFY(button("buildDetailButtonDownloadCode")->isEnabled());
        QVERIFY(button("buildDetailButtonDownloadPatch")->isEnabled());
        // Applying stays disabled until a patch has been downloaded; the click below is what
        // enables it.
        QVERIFY(!button("buildDetailButtonApplyPatch")->isEnabled());
        QCOMPARE(button("buildDetailButtonApplyPatch")->size(), QSize(250, 45));
        shot("build_detail_patch_panel");

        QTest::mouseClick(button("buildDetailButtonDownloadPatch"), Qt::LeftButton);
        // No folder is queued for a file dialog in this case: the build still carries the project
        // folder set in startUploaded().
        QTRY_VERIFY(button("buildDetailButtonApplyPatch")->isEnabled());
        QTest::mouseClick(button("buildDetailButtonApplyPatch"), Qt::LeftButton);
        QTRY_VERIFY(modal());
        QVERIFY(modal()->findChild<QLabel*>("DefaultModalTitle")->text() ==
                L10n().buildDetailApplyPatchTitle());
        QTest::mouseClick(modal()->findChild<QAbstractButton*>("DefaultModalConfirm"),
                          Qt::LeftButton);
        // The click on confirm returns before the patch is in place, so the status is polled. The
        // file on disk is read only after it says applied.
        QTRY_COMPARE(session->patchStatus(), PatchStatus::applied);
        QVERIFY(!button("buildDetailButtonDownloadPatch")->isEnabled());
        QVERIFY(!button("buildDetailButtonApplyPatch")->isEnabled());
        QFile plist(*build.projectFolder + "/ios/Runner/Info.plist");
        QVERIFY(plist.open(QIODevice::ReadOnly));
        QVERIFY(plist.readAll().contains("NSCameraUsageDescription"));
        // The code download is independent of the patch: its button still works after the patch
        // buttons are disabled, then shows its finished text and is disabled too.
        QTest::mouseClick(button("buildDetailButtonDownloadCode"), Qt::LeftButton);
        QTRY_COMPARE(button("buildDetailButtonDownloadCode")->text(),
                     L10n().buildDetailButtonDownloadCodeFinish());
        QVERIFY(!button("buildDetailButtonDownloadCode")->isEnabled());
        shot("build_detail_patch_applied");
        leaveScreen();
    }

    // A machine that shows another host key than at the build's first
    // connection gets no password; the tunnel line says so in plain words.
    void changedHostKeyIsToldOnTheTunnelLine()
    {
        // The fixture is shared, so notifications from an earlier case would spoil the check below
        // that none was shown.
        platform.notifications->shown.clear();
        QTcpServer localService;
        QVERIFY(localService.listen(QHostAddress::LocalHost));
        openScreen(startUploaded({{"changing_host_key", true}}),
                   TunnelInformation{localService.serverPort(), "127.0.0.1", freePort()}, false);
        QTRY_VERIFY_WITH_TIMEOUT(find("BuildDetailsConfigurationConnect"), 10000);
        BuildConfigurationSession* session = screen()->viewModel()->configurationSession();
        // The first connection has to succeed before the second is made: a changed identity can
        // only be noticed against a key already seen.
        QTRY_VERIFY_WITH_TIMEOUT(session->tunnelState() && session->tunnelState()->phase ==
                                                               TunnelState::Phase::forwarding,
                                 10000);

        // Connects a second time by hand. The machine now shows another key, and the session must
        // refuse it.
        QCoro::waitFor(session->buildConnect());
        auto* tunnelLine = find<QLabel>("buildDetailTunnelState");
        QTRY_COMPARE_WITH_TIMEOUT(tunnelLine->text(),
                                  QStringLiteral("SSH tunnel not opened: the build machine's "
                                                 "identity changed since the first connection. "
                                                 "Stop the build and start it again."),
                                  10000);
        QVERIFY(tunnelLine->isVisible());
        // The refusal leaves no client behind and is told on the tunnel line alone, not in a
        // notification as well.
        QVERIFY(!session->sshClient());
        QVERIFY(platform.notifications->shown.isEmpty());
        shot("build_detail_tunnel_host_key_changed");
        leaveScreen();
    }

    // The machine reports no changes here, so the download ends in an error. The build is stopped
    // through the service and opened from its answer, which brings up the patch panel without
    // going through the connect panel.
    void noPatchDisablesBothPatchButtons()
    {
        const Build started = startUploaded({{"mac_change", "none"}});
        QDeadlineTimer deadline(10000);
        // Asks every 50 ms, for at most 10 seconds, until the service reports a configuration
        // session, so that the stop does not come before there is one.
        while (!deadline.hasExpired() &&
               !QCoro::waitFor(BuildServices::fetchBuild(*started.key)).data->isConfig())
            QTest::qWait(50);
        const auto stopped = QCoro::waitFor(BuildServices::buildStop(*started.key));
        openScreen(*stopped.data, std::nullopt, true);
        QTRY_VERIFY(find("BuildDetailsConfigurationPatch"));
        // The project folder was set on the local build, while the screen gets the service's
        // answer to the stop. The folder is therefore queued as the next choice of the fake file
        // dialog, before the click that may ask for it.
        platform.fileDialogs->nextChoices.enqueue(*started.projectFolder);
        QTest::mouseClick(button("buildDetailButtonDownloadPatch"), Qt::LeftButton);
        QTRY_COMPARE(screen()->viewModel()->configurationSession()->patchStatus(),
                     PatchStatus::errorDownload);
        QVERIFY(!button("buildDetailButtonDownloadPatch")->isEnabled());
        QVERIFY(!button("buildDetailButtonApplyPatch")->isEnabled());
        // After the error both buttons are back to their usual texts, so none is left showing
        // progress.
        QCOMPARE(button("buildDetailButtonDownloadPatch")->text(),
                 L10n().buildDetailButtonDownloadPatch());
        QCOMPARE(button("buildDetailButtonApplyPatch")->text(),
                 L10n().buildDetailButtonApplyPatch());
        leaveScreen();
    }
};

// The test class is declared in a .cpp, so its generated .moc has to be included here, after the
// class. The main function made by this macro runs the private slots in the order of their
// declaration.
QTEST_MAIN(TestRemoteSessionScreens)
#include "tst_remote_session_screens.moc"
