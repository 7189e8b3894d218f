// The screens while the service takes its time: an upload it stores without
// answering, and a stop it answers before the build has stopped.

#include "apple_development/provider/applications_provider.h"
#include "builds/provider/build_provider.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/builds_view_model.h"
#include "fake_platform.h"
#include "hostile_answers.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "scripted_http_server.h"
#include "test_files.h"
#include "user/models/token_model.h"
#include "user/services/token_manager.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

using Responder = ScriptedHttpServer::Responder;

Responder json(const QByteArray& body)
{
    return ScriptedHttpServer::trickled(ScriptedHttpServer::answer("HTTP/1.1 200 OK", body), 1, {});
}

QByteArray build(const QByteArray& status)
{
    return "{\"key\":\"k\",\"name\":\"slow\",\"build_type\":\"Configuration\",\"status_code\":\"" +
           status + "\"}";
}

const QByteArray eventStream =
    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n\r\n";

// The configuration build "k" as a screen opened on it while it runs knows it.
Build runningConfigurationBuild()
{
    Build build;
    build.key = QStringLiteral("k");
    build.buildType = QStringLiteral("configuration");
    build.statusCode = QStringLiteral("in_progress");
    return build;
}

} // namespace

class TestServiceWaits : public QObject {
    Q_OBJECT
private:
    ScriptedHttpServer service_;
    FakePlatform platform_;
    QTemporaryDir dir_;

    int requestsStartingWith(const QByteArray& start) const
    {
        return int(std::count_if(
            service_.requests().begin(), service_.requests().end(),
            [&start](const QByteArray& request) { return request.startsWith(start); }));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.listen());
        qputenv("QUORIX_BASE_URL", "http://127.0.0.1:" + QByteArray::number(service_.port()));
        // The time limits, shortened: 60 s without progress, 10 min for the
        // service to answer.
        qputenv("QUORIX_TRANSFER_IDLE_TIMEOUT_MS", "1000");
        qputenv("QUORIX_SERVICE_WAIT_TIMEOUT_MS", "2000");
        TokenManager::registerToken(TokenModel{"tok"});
        platform_.install();
    }

    void init()
    {
        service_.clearScript();
        service_.clearRequests();
        platform_.notifications->shown.clear();
    }

    // The whole archive went, and no answer came: the build may exist, so
    // the form says so, the builds list is fetched again, and nothing is sent
    // twice.
    void uploadWithoutAnswerMayHaveStartedTheBuild()
    {
        service_.enqueue(HostileAnswers::routed(
            service_,
            {
                {"/api/v1/flutter-versions/", json("{\"stable\":[\"3.22.0\"],\"beta\":[]}")},
                {"/api/v1/builds/", ScriptedHttpServer::silence()},
            }));
        ApplicationsProvider applications;
        BuildsViewModel model(applications);
        QTRY_VERIFY(model.flutterVersions().has_value());
        const QString project = dir_.filePath(QStringLiteral("project"));
        writeTestFile(project + "/pubspec.yaml", "name: app\nversion: 1.0.0+1\n");
        writeTestFile(project + "/lib/main.dart", QByteArray("void main() {}\n").repeated(2000));
        platform_.fileDialogs->nextChoices.enqueue(project);
        QCoro::waitFor(model.openFolder([](QString) -> QCoro::Task<bool> { co_return false; }));
        int refreshes = 0;
        model.refreshBuilds = [&refreshes] { ++refreshes; };
        QList<StartProgress::Phase> phases;
        connect(&model, &BuildsViewModel::progressChanged, this, [&] {
            if (model.progress() && (phases.isEmpty() || phases.last() != model.progress()->phase))
                phases.append(model.progress()->phase);
        });

        QCoro::waitFor(model.startBuild([](QString) {}));

        QCOMPARE(phases.last(), StartProgress::Phase::waiting);
        QVERIFY(model.fieldErrors());
        QCOMPARE(model.fieldErrors()->detail, L10n().buildsStartMayHaveStarted());
        QCOMPARE(refreshes, 1);
        QCOMPARE(requestsStartingWith("POST /api/v1/builds/ "), 1);
        QVERIFY(!QFile::exists(project + "/.app.zip"));
        QVERIFY(!model.loading());
    }

    // The service answers the stop with the build still running and stops it
    // later: the screen says "Stopping…", follows the build until it is
    // stopped, and only then holds a stopped build (which offers the patch and
    // code downloads).
    void stopAnsweredBeforeTheBuildStopped()
    {
        auto stopped = std::make_shared<bool>(false);
        auto stopAsked = std::make_shared<bool>(false);
        const Responder stream = [stopped, stopAsked](QTcpSocket* socket) {
            socket->write(eventStream);
            if (!*stopAsked)
                return;
            QTimer::singleShot(300, socket, [socket, stopped] {
                *stopped = true;
                socket->write("event: status\ndata: stopped\n\n");
            });
        };
        const Responder fetch = [stopped](QTcpSocket* socket) {
            json(build(*stopped ? "stopped" : "config"))(socket);
        };
        const Responder stop = [stopAsked](QTcpSocket* socket) {
            *stopAsked = true;
            json(build("in_progress"))(socket);
        };
        service_.enqueue(HostileAnswers::routed(
            service_, {
                          {"/events/builds/k/logs", stream},
                          {"/api/v1/builds/k/", fetch},
                          {"/api/v1/builds/k/stop/", stop},
                          {"/api/v1/builds/k/logs/", json("\"Machine ready\"")},
                      }));
        BuildProvider provider;
        BuildDetailViewModel model(provider, runningConfigurationBuild(), std::nullopt, false);
        QTRY_VERIFY(model.lastBuildInfo() && model.lastBuildInfo()->isConfig());

        QCoro::waitFor(model.stopBuild());
        QVERIFY(model.isStopping());
        QVERIFY(model.isStopPending());
        QVERIFY(!model.lastBuildInfo()->isStopped());

        QTRY_VERIFY(model.lastBuildInfo()->isStopped());
        QVERIFY(!model.isStopping());
        QVERIFY(!model.isStopPending());
        QVERIFY(!model.isStreamingLogs());
        for (const auto& shown : platform_.notifications->shown)
            QVERIFY2(shown.kind != QLatin1String("error"), qPrintable(shown.message));
    }

    // A stop whose answer never comes leaves a message and the build followed
    // again, not an empty error toast and a stuck screen.
    void stopWithoutAnswerKeepsFollowingTheBuild()
    {
        service_.enqueue(HostileAnswers::routed(
            service_,
            {
                {"/events/builds/k/logs", [](QTcpSocket* socket) { socket->write(eventStream); }},
                {"/api/v1/builds/k/", json(build("config"))},
                {"/api/v1/builds/k/stop/", ScriptedHttpServer::silence()},
                {"/api/v1/builds/k/logs/", json("\"Machine ready\"")},
            }));
        BuildProvider provider;
        BuildDetailViewModel model(provider, runningConfigurationBuild(), std::nullopt, false);
        QTRY_VERIFY(model.lastBuildInfo());

        QCoro::waitFor(model.stopBuild());
        QVERIFY(!model.isStopping());
        QCOMPARE(platform_.notifications->shown.size(), 1);
        QCOMPARE(platform_.notifications->shown.first().message, L10n().errorServiceUnreachable());
        QTRY_VERIFY(model.isStreamingLogs());
    }
};

QTEST_GUILESS_MAIN(TestServiceWaits)
#include "tst_service_waits.moc"
