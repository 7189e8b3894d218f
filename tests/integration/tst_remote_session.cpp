// The remote session of configuration builds against the local service, whose
// build machines run OpenSSH when the tests can have it (see BuildMachineKind):
// the "config" status event on screens opened from the form and from the list,
// the tunnel reached from the build machine's side, the RustDesk start, and
// the machine's changes brought back as a patch applied by real git or as a
// zip file of the code.

#include "build_machine_kind.h"
#include "builds/models/rustdesk_address.h"
#include "builds/packaging/project_archiver.h"
#include "builds/packaging/project_listing.h"
#include "builds/provider/build_provider.h"
#include "builds/services/build_services.h"
#include "builds/services/ssh_tunnel.h"
#include "builds/view_models/build_configuration_session.h"
#include "builds/view_models/build_detail_view_model.h"
#include "commons/http/api_request.h"
#include "digest_target.h"
#include "fake_platform.h"
#include "local_service_process.h"
#include "locator.h"
#include "service_sign_in.h"
#include "shared_providers.h"
#include "test_files.h"
#include "zip_inspector.h"

#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

using namespace std::chrono_literals;

namespace {

// Committed as the base of each project. The patch test looks for its "Remote" string afterwards,
// and the conflict test compares the file with it byte for byte.
const QByteArray localPlist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<plist version=\"1.0\">\n"
                              "<dict>\n"
                              "\t<key>CFBundleDisplayName</key>\n"
                              "\t<string>Remote</string>\n"
                              "</dict>\n"
                              "</plist>\n";

// Gives empty bytes for a file that cannot be opened, so a missing file fails the caller's content
// check like an empty one.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets a name and an address for the commit on the command line, so it works on a machine without
// a git configuration. The exit code is not looked at: a git that fails shows itself by missing
// output or by a later check.
QByteArray git(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"),
                  QStringList{"-c", "user.name=t", "-c", "user.email=t@t"} + arguments);
    process.waitForFinished();
    return process.readAllStandardOutput();
}

// A local service on this side of the tunnel: greets every connection with
// "local:" and echoes what it receives.
class LocalTarget : public QTcpServer {
public:
    LocalTarget()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                // Sent before anything is received, so a peer that sends "hello" reads
                // "local:hello" in the end.
                socket->write("local:");
                connect(socket, &QTcpSocket::readyRead, socket,
                        [socket] { socket->write(socket->readAll()); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

// Lets the system choose a port and releases it on return, so that the build machine's side can
// listen on it. The number is not reserved in the meantime.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// All tests share one service, one fake platform and one signed-in set of providers. Each
// therefore starts its own build, usually with its own project, and judges only the notifications
// recorded since init.
class TestRemoteSession : public QObject {
    Q_OBJECT
private:
    // Declared before the service and so destroyed after it, because the service writes its
    // request log into this folder.
    QTemporaryDir dir_;
    LocalServiceProcess service_;
    FakePlatform platform_;
    std::unique_ptr<SharedProviders> providers_;
    // Numbers the folders "project-1", "project-2" and so on, so that no test finds the files or
    // the git state of another.
    int projects_ = 0;

    QString requestLog() const { return dir_.filePath("requests.log"); }

    // Counts over the whole run, so a caller compares two counts. The log has one JSON object per
    // line; the empty piece after the last line break parses to an object without a path and
    // matches no suffix such as "/connect".
    int requestsTo(const QString& suffix) const
    {
        int count = 0;
        for (const QByteArray& line : read(requestLog()).split('\n'))
            if (QJsonDocument::fromJson(line).object().value("path").toString().endsWith(suffix))
                ++count;
        return count;
    }

    // A small Flutter project under git, as the user has it before the build.
    QString makeProject()
    {
        const QString folder = dir_.filePath(QStringLiteral("project-%1").arg(++projects_));
        writeTestFile(folder + "/pubspec.yaml", "name: app\nversion: 1.0.0+1\n");
        writeTestFile(folder + "/lib/main.dart", "void main() {}\n");
        writeTestFile(folder + "/ios/Runner/Info.plist", localPlist);
        git(folder, {"init", "-q"});
        git(folder, {"add", "-A"});
        // With everything committed, a later git status names just what the patch brought in.
        git(folder, {"commit", "-qm", "base"});
        return folder;
    }

    // Uploads the project as a configuration build, with the knobs of its
    // remote session, and gives the build as the start form records it.
    Build startUploaded(const QString& project, const QJsonObject& knobs = {})
    {
        // Lies beside the project folder, not in it, so it neither packs itself nor turns up in
        // git status.
        const QString archive = project + ".zip";
        const ProjectListing listing = ProjectListing::scan(project, IgnoreRules{}.withBuiltIns());
        if (ProjectArchiver::write(listing, archive, {}).outcome != PackOutcome::ready)
            return {};
        const auto started = QCoro::waitFor(BuildServices::buildStart(
            archive, {{"build_type", "configuration"}, {"mode", "debug"}}));
        QFile::remove(archive);
        if (started.hasError)
            return {};
        Build build = *started.data;
        // Goes out right after the start, since the path needs the key the service has just given,
        // and before a screen can connect to the build.
        setKnobs(build, knobs);
        build.statusCode = QStringLiteral("in_progress");
        // Known on this side only. The session puts the patch and the zip file here.
        build.projectFolder = project;
        return build;
    }

    // The build must have a key. Only the knobs named are sent, and a later call can change one
    // again, as the test of the cut download does.
    void setKnobs(const Build& build, const QJsonObject& knobs)
    {
        QCoro::waitFor(APIRequest::post(
            QStringLiteral("local-service/builds/%1/remote/").arg(*build.key), knobs));
    }

    // A configuration build started without an upload, as the list shows it once in "config".
    Build listedInConfig()
    {
        const auto started = QCoro::waitFor(
            APIRequest::post(QStringLiteral("local-service/builds/"),
                             QJsonObject{{"build_type", "configuration"}, {"name", "listed"}}));
        const Build build = Build::fromJson(*started.data).value_or(Build{});
        // Asks every 50 ms for up to 10 s. When the time runs out the build is returned as it was
        // started, and the caller's own check fails instead of the run hanging.
        QDeadlineTimer deadline(10s);
        while (!deadline.hasExpired()) {
            const auto fetched = QCoro::waitFor(BuildServices::fetchBuild(*build.key));
            if (!fetched.hasError && fetched.data->isConfig())
                return *fetched.data;
            QTest::qWait(50);
        }
        return build;
    }

    // Without a tunnel the screen has only the connection details to fetch. The flag tells a
    // screen opened from the list from one opened by the form.
    std::unique_ptr<BuildDetailViewModel>
    open(const Build& build, bool previewFromList,
         std::optional<TunnelInformation> tunnel = std::nullopt)
    {
        return std::make_unique<BuildDetailViewModel>(providers_->get<BuildProvider>(), build,
                                                      std::move(tunnel), previewFromList);
    }

    // A build opened from the form, followed to "config" and stopped there.
    std::unique_ptr<BuildDetailViewModel> stoppedAfterConfig(const Build& build)
    {
        auto model = open(build, false);
        // There may be no build information at first, so that is tested before its status. If
        // "config" does not come within 10 s the result is null, which the callers verify before
        // they go on.
        if (!QTest::qWaitFor(
                [&] { return model->lastBuildInfo() && model->lastBuildInfo()->isConfig(); },
                10000))
            return nullptr;
        // The tests fetch the patch and the code from a build that is no longer running.
        QCoro::waitFor(model->stopBuild());
        return model;
    }

    // Gives one text for each notification of the kind, in the order shown: its title or, where
    // that is empty, its message.
    QStringList shown(const QString& kind) const
    {
        QStringList texts;
        for (const auto& item : platform_.notifications->shown)
            if (item.kind == kind)
                texts << (item.title.isEmpty() ? item.message : item.title);
        return texts;
    }

private slots:
    void initTestCase()
    {
        // Half a second of building keeps the wait for "config" short, and the request log is what
        // requestsTo reads.
        QVERIFY(
            service_.start(QStringList{"--build-seconds", "0.5", "--log-requests", requestLog()} +
                           BuildMachineKind::serviceArguments()));
        qputenv("QUORIX_BASE_URL", service_.baseUrl().toString().toUtf8());
        // A cut download ends sooner than the 60 s of a user's, yet the service
        // may take seconds to zip a project before its first byte on a loaded
        // machine.
        qputenv("QUORIX_TRANSFER_IDLE_TIMEOUT_MS", "10000");
        platform_.install();
        // Built only now, when the service address is in the environment and the fake platform is
        // installed, as the sign-in below already sends a request.
        providers_ = std::make_unique<SharedProviders>([] {});
        QVERIFY(signInAtService(providers_->userProvider()));
    }

    // The fake platform outlives each test. One test makes the address opener refuse, and without
    // the reset the refusal would carry over to the next. The recorded folder choosers are not
    // cleared here.
    void init()
    {
        platform_.notifications->shown.clear();
        platform_.urlOpener->opened.clear();
        platform_.urlOpener->nextCanOpen = true;
    }

    void formStartedScreenOpensTheTunnelAndClosesItWhenLeft()
    {
        LocalTarget target;
        const int remotePort = freePort();
        const Build build = startUploaded(makeProject());
        auto model = open(build, false,
                          TunnelInformation{int(target.serverPort()), "127.0.0.1", remotePort});
        BuildConfigurationSession* session = model->configurationSession();
        QVERIFY(session);
        // The state is optional and unset until the tunnel starts, hence the first half of the
        // condition.
        QTRY_VERIFY_WITH_TIMEOUT(session->tunnelState() && session->tunnelState()->phase ==
                                                               TunnelState::Phase::forwarding,
                                 10000);
        QVERIFY(session->connectionDetails());
        QCOMPARE(session->tunnelState()->remotePort, remotePort);

        // The build machine reaches the local service through the forward.
        QTcpSocket machineSide;
        machineSide.connectToHost(session->connectionDetails()->hostIp, remotePort);
        QVERIFY(machineSide.waitForConnected(5000));
        machineSide.write("hello");
        QByteArray received;
        // TCP may deliver the answer in pieces, so each try adds what has arrived: "local:" may
        // come first and "hello" with a later one. Once all is there, another evaluation adds
        // nothing.
        QTRY_COMPARE((received += machineSide.readAll()), QByteArray("local:hello"));

        // Has to exist before exitPage is called, or a signal emitted at once would be missed.
        QSignalSpy left(model.get(), &BuildDetailViewModel::left);
        model->exitPage();
        QTRY_COMPARE(left.size(), 1);
        QVERIFY(!session->sshClient());
        // The model still owns the session after the page was left, so its last state can be read.
        QCOMPARE(session->tunnelState()->phase, TunnelState::Phase::closed);
        QCOMPARE(model->lastBuildInfo()->statusCode, QStringLiteral("stopped"));
        // Nothing listens on the build machine's side any more.
        QTcpSocket afterLeaving;
        afterLeaving.connectToHost(session->connectionDetails()->hostIp, remotePort);
        QVERIFY(!afterLeaving.waitForConnected(5000));
    }

    void buildMachineIsOpenSsh()
    {
        // Skipping keeps a machine without OpenSSH from reporting a failure, while the other tests
        // still run against the build machine it does have.
        if (!BuildMachineKind::openssh())
            QSKIP(qPrintable(BuildMachineKind::opensshSkipReason()));
        auto model = open(listedInConfig(), true);
        BuildConfigurationSession* session = model->configurationSession();
        QTRY_VERIFY_WITH_TIMEOUT(session->connectionDetails(), 10000);
        const QByteArray identification = BuildMachineKind::identificationOf(
            session->connectionDetails()->hostIp, session->connectionDetails()->sshPort);
        QVERIFY2(identification.startsWith("SSH-2.0-OpenSSH"), identification.constData());
    }

    // Fifty connections at once from the build machine's side, each sending its
    // bytes, half-closing, and getting the local service's whole answer back.
    void fiftyForwardedConnectionsHalfCloseBothWays()
    {
        const QByteArray reply(200 * 1024, 'r');
        // Answers with the SHA-256 digest of what it received, 32 bytes, followed by the reply.
        // The digest can be right only if all the bytes came through before the sender's
        // half-close.
        DigestTarget target(reply);
        const int remotePort = freePort();
        auto model = open(startUploaded(makeProject()), false,
                          TunnelInformation{target.port(), "127.0.0.1", remotePort});
        BuildConfigurationSession* session = model->configurationSession();
        QTRY_VERIFY_WITH_TIMEOUT(session->tunnelState() && session->tunnelState()->phase ==
                                                               TunnelState::Phase::forwarding,
                                 10000);
        const QString machine = session->connectionDetails()->hostIp;
        std::vector<QByteArray> payloads;
        std::vector<std::future<QByteArray>> answers;
        for (int i = 0; i < 50; ++i) {
            // Each payload has its own length, from 65536 bytes for the first to 65536 + 49 * 1021
            // = 115565 for the last. The letters repeat after 26, but the lengths keep the digests
            // apart, so answers swapped between connections would be noticed.
            payloads.push_back(QByteArray(64 * 1024 + i * 1021, char('a' + i % 26)));
            // The exchange blocks, so each one gets a thread of its own and leaves this one to the
            // event loop. std::async copies its arguments, so the vector may grow while the
            // threads run.
            answers.push_back(std::async(std::launch::async, DigestTarget::exchange, machine,
                                         remotePort, payloads.back()));
        }
        for (int i = 0; i < 50; ++i) {
            // Looks without waiting and lets events run between the looks. Calling get() straight
            // away would block the event loop, and with it the tunnel that has to carry the
            // answer.
            QVERIFY(QTest::qWaitFor(
                [&] { return answers[i].wait_for(0ms) == std::future_status::ready; }, 30000));
            const QByteArray answer = answers[i].get();
            QCOMPARE(answer.left(32), DigestTarget::sha256(payloads[i]));
            QVERIFY(answer.mid(32) == reply);
        }
        QCOMPARE(target.served(), 50);
        // The end of each connection closes its own channel, not the tunnel.
        QCOMPARE(session->tunnelState()->phase, TunnelState::Phase::forwarding);
        QCoro::waitFor(model->stopBuild());
    }

    void listOpenedScreenGetsTheDetailsOnly()
    {
        auto model = open(listedInConfig(), true);
        BuildConfigurationSession* session = model->configurationSession();
        QTRY_VERIFY_WITH_TIMEOUT(session->connectionDetails(), 10000);
        const BuildConnectModel details = *session->connectionDetails();
        QVERIFY(details.hostIp == "127.0.0.2" || details.hostIp == "127.0.0.1");
        QCOMPARE(details.remoteDesktopPort, 5900);
        QCOMPARE(details.password.size(), 20);
        // The stop time lies about an hour ahead: 3600 s, give or take less than a minute for the
        // time passed and for clocks that differ.
        QVERIFY(qAbs(QDateTime::currentDateTimeUtc().secsTo(details.stopTime) - 3600) < 60);
        // The checks below are for things that must not appear and would pass at once, so a tunnel
        // started by mistake is given time to show up.
        QTest::qWait(200);
        QVERIFY(!session->sshClient());
        QVERIFY(!session->tunnelState());
        // Nothing was started without a project folder: the credentials are shown.
        QVERIFY(platform_.urlOpener->opened.isEmpty());
    }

    void twoQuickConnectPressesFetchOnce()
    {
        Build build = listedInConfig();
        build.projectFolder = makeProject();
        // Made without a view model, so no status event fetches the details first and the request
        // has to come from the calls below.
        BuildConfigurationSession session(*build.key, *build.projectFolder, std::nullopt);
        const int before = requestsTo("/connect");
        int dialogs = 0;
        // None of the three calls is awaited here. A QCoro task runs until it first has to wait,
        // so the second and third begin while the first is still connecting.
        auto first = session.startRustdesk([&dialogs](const BuildConnectModel&) { ++dialogs; });
        auto second = session.startRustdesk([&dialogs](const BuildConnectModel&) { ++dialogs; });
        auto third = session.buildConnect();
        QTRY_VERIFY(!session.isConnecting());
        // Three calls share one request. The difference is taken because earlier tests have asked
        // for connections too.
        QCOMPARE(requestsTo("/connect") - before, 1);
        // The second press is dropped rather than queued: the address is opened once and no dialog
        // appears.
        QCOMPARE(platform_.urlOpener->opened.size(), 1);
        QCOMPARE(dialogs, 0);
    }

    void rustdeskStartsThroughTheUrlOpenerElseShowsTheCredentials()
    {
        Build build = listedInConfig();
        BuildConfigurationSession session(*build.key, makeProject(), std::nullopt);
        std::optional<BuildConnectModel> dialog;
        QCoro::waitFor(session.startRustdesk(
            [&dialog](const BuildConnectModel& details) { dialog = details; }));
        const BuildConnectModel details = *session.connectionDetails();
        // The address is built from the details the session itself fetched, so both must belong to
        // the same connection.
        QCOMPARE(platform_.urlOpener->opened,
                 QList<QUrl>{rustdeskAddress(details.rustdeskId, details.rustdeskPassword)});
        QVERIFY(platform_.urlOpener->opened.first().toString().startsWith(
            "rustdesk://connection/new/" + details.rustdeskId + "?password="));
        QVERIFY(!dialog);

        // Stands for a desktop where nothing handles the address. The count of opened addresses
        // must stay at 1, and the credentials go to the callback instead.
        platform_.urlOpener->nextCanOpen = false;
        QCoro::waitFor(session.startRustdesk(
            [&dialog](const BuildConnectModel& details) { dialog = details; }));
        QCOMPARE(platform_.urlOpener->opened.size(), 1);
        QVERIFY(dialog);
        QCOMPARE(dialog->rustdeskId, details.rustdeskId);
    }

    void wrongPasswordAndChangedHostKeyFailTheTunnel()
    {
        LocalTarget target;
        const QString project = makeProject();
        const TunnelInformation tunnel{int(target.serverPort()), "127.0.0.1", freePort()};

        // The password is refused at the first attempt, so the state goes to failed and no client
        // is kept. The failure is told through the tunnel state alone, without a notification.
        auto refused = open(startUploaded(project, {{"wrong_password", true}}), false, tunnel);
        BuildConfigurationSession* session = refused->configurationSession();
        QTRY_VERIFY_WITH_TIMEOUT(session->tunnelState() &&
                                     session->tunnelState()->phase == TunnelState::Phase::failed,
                                 10000);
        QCOMPARE(session->tunnelState()->failure, TunnelState::Failure::authenticationRefused);
        QVERIFY(!session->sshClient());
        QVERIFY(platform_.notifications->shown.isEmpty());
        QCoro::waitFor(refused->stopBuild());

        // The first connection has to succeed, for the key seen then is what the next one is
        // compared with. Only the second buildConnect meets a different key and must fail.
        auto posing = open(startUploaded(project, {{"changing_host_key", true}}), false, tunnel);
        // From here on the pointer means the second model's session; the first model stays alive
        // until the test ends.
        session = posing->configurationSession();
        QTRY_VERIFY_WITH_TIMEOUT(session->tunnelState() && session->tunnelState()->phase ==
                                                               TunnelState::Phase::forwarding,
                                 10000);
        QCoro::waitFor(session->buildConnect());
        QTRY_VERIFY_WITH_TIMEOUT(session->tunnelState() &&
                                     session->tunnelState()->phase == TunnelState::Phase::failed,
                                 10000);
        QCOMPARE(session->tunnelState()->failure, TunnelState::Failure::hostKeyChanged);
        QCoro::waitFor(posing->stopBuild());
    }

    void patchIsDownloadedAndAppliedByGit()
    {
        const QString project = makeProject();
        auto model = stoppedAfterConfig(startUploaded(project));
        QVERIFY(model);
        BuildConfigurationSession* session = model->configurationSession();
        QList<PatchFileChange> confirmed;
        // Takes the place of the user's confirmation: it keeps the list of files for the checks
        // below and agrees.
        session->setConfirmPatch(
            [&confirmed](QList<PatchFileChange> files, QString) -> QCoro::Task<bool> {
                confirmed = files;
                co_return true;
            });
        QCoro::waitFor(session->downloadPatch());
        QCOMPARE(session->patchStatus(), PatchStatus::downloaded);
        QCOMPARE(session->patchFilePath(), project + "/quorix.patch");
        // The change includes an image, which git can carry only in this binary form.
        QVERIFY(read(session->patchFilePath()).contains("GIT binary patch"));

        QCoro::waitFor(session->applyPatch());
        QCOMPARE(session->patchStatus(), PatchStatus::applied);
        QCOMPARE(shown("toast"), (QStringList{"Patch downloaded", "Patch applied"}));
        // The plist, the signing configuration and the badge image: one changed file and two new
        // ones.
        QCOMPARE(confirmed.size(), 3);
        QVERIFY(read(project + "/ios/Runner/Info.plist").contains("NSCameraUsageDescription"));
        // The text from the base commit is still there, so the patch was merged into the file and
        // did not replace it with another.
        QVERIFY(read(project + "/ios/Runner/Info.plist").contains("<string>Remote</string>"));
        QVERIFY(read(project + "/ios/Runner/RemoteSigning.xcconfig").contains("CODE_SIGN_STYLE"));
        QVERIFY(read(project + "/ios/Runner/Assets.xcassets/RemoteBadge.imageset/badge.png")
                    .startsWith("\x89PNG"));
        const QByteArray status = git(project, {"status", "--porcelain", "--untracked-files=all"});
        QVERIFY(status.contains(" M ios/Runner/Info.plist"));
        QVERIFY(status.contains("?? ios/Runner/RemoteSigning.xcconfig"));
        QVERIFY(status.contains("?? ios/Runner/Assets.xcassets/RemoteBadge.imageset/badge.png"));
    }

    void noPatchDisablesThePatchButtonsForGood()
    {
        auto model = stoppedAfterConfig(startUploaded(makeProject(), {{"mac_change", "none"}}));
        QVERIFY(model);
        BuildConfigurationSession* session = model->configurationSession();
        QCoro::waitFor(session->downloadPatch());
        QCOMPARE(session->patchStatus(), PatchStatus::errorDownload);
        QCOMPARE(shown("text").size(), 1);
        QVERIFY(shown("text").first().startsWith("Error: ") &&
                shown("text").first().contains("no patch"));
        QVERIFY(!QFile::exists(session->projectFolder() + "/quorix.patch"));
        // A second try must not bring the status back to one that offers the patch again.
        QCoro::waitFor(session->downloadPatch());
        QCOMPARE(session->patchStatus(), PatchStatus::errorDownload);
    }

    void conflictingPatchLeavesTheProjectUnchanged()
    {
        const QString project = makeProject();
        auto model = stoppedAfterConfig(startUploaded(project, {{"mac_change", "conflict"}}));
        QVERIFY(model);
        BuildConfigurationSession* session = model->configurationSession();
        bool asked = false;
        session->setConfirmPatch([&asked](QList<PatchFileChange>, QString) -> QCoro::Task<bool> {
            asked = true;
            co_return true;
        });
        QCoro::waitFor(session->downloadPatch());
        QCOMPARE(session->patchStatus(), PatchStatus::downloaded);
        QCoro::waitFor(session->applyPatch());
        QCOMPARE(session->patchStatus(), PatchStatus::errorApply);
        // The conflict is found before the user is asked, so there is no confirmation for a patch
        // that cannot be applied.
        QVERIFY(!asked);
        QCOMPARE(shown("red").size(), 1);
        QVERIFY(shown("red").first().startsWith("Error: "));
        QVERIFY(shown("red").first().contains("Info.plist"));
        QCOMPARE(read(project + "/ios/Runner/Info.plist"), localPlist);
        // The patch file is the only thing added. Any part of the change left behind would give a
        // further line.
        QCOMPARE(git(project, {"status", "--porcelain", "--untracked-files=all"}),
                 QByteArray("?? quorix.patch\n"));
    }

    void codeIsDownloadedAsAZipAndAnInterruptedDownloadLeavesNothing()
    {
        const QString project = makeProject();
        const Build build = startUploaded(project, {{"cut_downloads", true}});
        auto model = stoppedAfterConfig(build);
        QVERIFY(model);
        BuildConfigurationSession* session = model->configurationSession();
        // Hidden files are listed too, so a partial download under a dotted name would also be
        // noticed.
        const QStringList before = QDir(project).entryList(QDir::Files | QDir::Hidden);

        QCoro::waitFor(session->downloadCode());
        // Back at the initial status, not an error, so the same session can try again below.
        QCOMPARE(session->codeDownloadStatus(), CodeDownloadStatus::nothing);
        QCOMPARE(QDir(project).entryList(QDir::Files | QDir::Hidden), before);

        setKnobs(build, {{"cut_downloads", false}});
        QCoro::waitFor(session->downloadCode());
        QCOMPARE(session->codeDownloadStatus(), CodeDownloadStatus::downloaded);
        QVERIFY(shown("toast").contains("Code downloaded in source.zip"));
        const QString zip = project + "/source.zip";
        QVERIFY(ZipInspector::unzipAccepts(zip));
        const QJsonObject entries = ZipInspector::inspect(zip).value("entries").toObject();
        QVERIFY(entries.contains("pubspec.yaml"));
        QVERIFY(entries.contains("ios/Runner/RemoteSigning.xcconfig"));
        // The zip file holds the code with the machine's changes, but not the repository data.
        QVERIFY(!entries.contains(".git/HEAD"));
    }

    void listOpenedBuildAsksForTheFolderAtTheFirstDownload()
    {
        const Build listed = listedInConfig();
        // Stopped through the service directly, since no screen is open yet. The build is then
        // fetched again so that the screen starts from the stopped status.
        QCoro::waitFor(APIRequest::post(QStringLiteral("api/v1/builds/%1/stop/").arg(*listed.key),
                                        QJsonObject{}));
        const auto stopped = QCoro::waitFor(BuildServices::fetchBuild(*listed.key));
        auto model = open(*stopped.data, true);
        BuildConfigurationSession* session = model->configurationSession();
        const QString chosen = dir_.filePath("chosen");
        QDir().mkpath(chosen);

        // No choice is queued, which the fake dialog treats as a cancel. The status stays as it
        // was, so the next call asks again.
        QCoro::waitFor(session->downloadPatch());
        QCOMPARE(session->patchStatus(), PatchStatus::nothing); // the chooser was cancelled
        platform_.fileDialogs->nextChoices.enqueue(chosen);
        QCoro::waitFor(session->downloadPatch());
        QCOMPARE(session->patchStatus(), PatchStatus::downloaded);
        QCOMPARE(session->patchFilePath(), chosen + "/quorix.patch");
        // Uses the folder chosen for the patch and does not ask a third time.
        QCoro::waitFor(session->downloadCode());
        QVERIFY(QFile::exists(chosen + "/source.zip"));
        // One cancelled chooser and one answered. The titles add up over the whole run, so an
        // earlier test that opened a chooser would change this number.
        QCOMPARE(platform_.fileDialogs->titles.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestRemoteSession)
#include "tst_remote_session.moc"
