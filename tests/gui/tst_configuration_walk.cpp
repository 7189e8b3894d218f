// The walk of a configuration build, offscreen against a local service whose
// build machine runs OpenSSH when the tests can have it (see BuildMachineKind),
// as a user does it: start the build from the form with a tunnel to a local
// server, reach that server from the build machine's side, stop the build,
// download the patch, apply it, find the machine's changes in the project's
// git status, and download the machine's code. Run three times by CTest:
// against the local service as it is, as production behaves, and so behind a
// front end (see walk_service.h).

#include "app.h"
#include "app_fixture.h"
#include "build_machine_kind.h"
#include "builds/view_models/build_configuration_session.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/builds_view_model.h"
#include "builds/views/build_detail_view.h"
#include "builds/views/builds_view.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/text_form_input.h"
#include "locator.h"
#include "router.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "test_files.h"
#include "walk_service.h"

#include <QAbstractButton>
#include <QListView>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

class TestConfigurationWalk : public QObject {
    Q_OBJECT
    WalkService service;
    AppFixture fixture;
    FakePlatform& platform = fixture.platform;
    QTemporaryDir dir;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    QWidget* screen() { return sectionScreen(RouteId::buildsHome); }
    template <class T = QWidget> T* find(const QString& name)
    {
        return findOnScreen<T>(screen(), name);
    }
    void click(const QString& name)
    {
        auto* button = find<QAbstractButton>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    DefaultModal* modal() { return fixture.app->findChild<DefaultModal*>(); }

    static QByteArray git(const QString& folder, const QStringList& arguments)
    {
        QProcess process;
        process.setWorkingDirectory(folder);
        process.start("git", QStringList{"-c", "user.name=t", "-c", "user.email=t@t"} + arguments);
        process.waitForFinished();
        return process.readAllStandardOutput();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start(QStringList{"--build-seconds", "0.5"} +
                              BuildMachineKind::serviceArguments()));
        QVERIFY(fixture.startSignedIn(service.address(), {1280, 1400}));
    }

    void cleanupTestCase()
    {
        fixture.stop();
        QCOMPARE(service.requestsNotOverHttp2(), QStringList());
    }

    void startConnectStopAndApplyThePatch()
    {
        const QString project = dir.filePath("app");
        writeTestFile(project + "/pubspec.yaml", "name: app\nversion: 1.0.0+1\n");
        writeTestFile(project + "/lib/main.dart", "void main() {}\n");
        writeTestFile(project + "/ios/Runner/Info.plist",
                      "<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n");
        git(project, {"init", "-q"});
        git(project, {"add", "-A"});
        git(project, {"commit", "-qm", "base"});

        // A server on the developer's side.
        QTcpServer localServer;
        QVERIFY(localServer.listen(QHostAddress::LocalHost));
        connect(&localServer, &QTcpServer::newConnection, &localServer,
                [&localServer] { localServer.nextPendingConnection()->write("dev server"); });

        router()->navigate(BuildsRoute());
        QTRY_VERIFY(qobject_cast<BuildsView*>(screen()));
        QTRY_VERIFY(qobject_cast<BuildsView*>(screen())->viewModel()->flutterVersions());
        platform.fileDialogs->nextChoices.enqueue(project);
        QTest::mouseClick(find<TextFormInput>("buildsFolderInput")
                              ->findChild<QAbstractButton*>("FilePickerButton"),
                          Qt::LeftButton);
        QTRY_VERIFY(find("buildsStartFormButton") && find("buildsStartFormButton")->isVisible());
        auto* type = find<DropdownMenuLabelVertical>("buildsBuildTypeDropdown");
        type->openMenu();
        QAbstractItemModel* types = type->menu()->model();
        emit type->menu()->clicked(types
                                       ->match(types->index(0, 0), Qt::DisplayRole,
                                               QStringLiteral("Configuration"), 1, Qt::MatchExactly)
                                       .first());
        QTRY_VERIFY(find("buildsSshTunnelSettings")->isVisible());
        find<TextFormInput>("buildsTunnelPortInput")
            ->setText(QString::number(localServer.serverPort()));
        // The build machine shares this computer: OpenSSH listens on every
        // address, so its port must be another than the local server's.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 remotePort = probe.serverPort();
        probe.close();
        find<TextFormInput>("buildsTunnelRemotePortInput")->setText(QString::number(remotePort));
        click("buildsStartFormButton");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<BuildDetailView*>(screen()), 30000);

        // The connect panel, and the local server reached from the build machine.
        auto* detail = qobject_cast<BuildDetailView*>(screen());
        BuildConfigurationSession* session = detail->viewModel()->configurationSession();
        QVERIFY(session);
        QTRY_VERIFY_WITH_TIMEOUT(find("BuildDetailsConfigurationConnect"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(session->tunnelState() && session->tunnelState()->phase ==
                                                               TunnelState::Phase::forwarding,
                                 10000);
        QTcpSocket machineSide;
        machineSide.connectToHost(session->connectionDetails()->hostIp, remotePort);
        QVERIFY(machineSide.waitForConnected(5000));
        QByteArray received;
        QTRY_COMPARE((received += machineSide.readAll()), QByteArray("dev server"));

        click("buildDetailStopBuild");
        QTRY_VERIFY_WITH_TIMEOUT(find("BuildDetailsConfigurationPatch"), 30000);
        click("buildDetailButtonDownloadPatch");
        QTRY_VERIFY_WITH_TIMEOUT(find<QAbstractButton>("buildDetailButtonApplyPatch")->isEnabled(),
                                 30000);
        click("buildDetailButtonApplyPatch");
        QTRY_VERIFY(modal());
        QTest::mouseClick(modal()->findChild<QAbstractButton*>("DefaultModalConfirm"),
                          Qt::LeftButton);
        QTRY_COMPARE(session->patchStatus(), PatchStatus::applied);

        const QByteArray changed = git(project, {"diff", "--stat"});
        QVERIFY2(changed.contains("ios/Runner/Info.plist"), changed.constData());
        const QByteArray status = git(project, {"status", "--porcelain", "--untracked-files=all"});
        QVERIFY(status.contains("?? ios/Runner/RemoteSigning.xcconfig"));
        QVERIFY(status.contains("?? ios/Runner/Assets.xcassets/RemoteBadge.imageset/badge.png"));

        // The machine's code, as a zip file in the project.
        click("buildDetailButtonDownloadCode");
        QTRY_COMPARE_WITH_TIMEOUT(session->codeDownloadStatus(), CodeDownloadStatus::downloaded,
                                  30000);
        QFile code(project + "/source.zip");
        QVERIFY(code.open(QIODevice::ReadOnly));
        QVERIFY(code.read(4) == QByteArray("PK\x03\x04"));
    }
};

QTEST_MAIN(TestConfigurationWalk)
#include "tst_configuration_walk.moc"
