#include "builds/provider/build_provider.h"
#include "builds/services/build_services.h"
#include "builds/view_models/build_detail_view_model.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "local_service_process.h"
#include "locator.h"
#include "service_sign_in.h"
#include "shared_providers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

// The build detail state object following simulated builds of the local service.
class TestBuildDetail : public QObject {
    Q_OBJECT
private:
    QTemporaryDir requestLog_;
    LocalServiceProcess service_;
    FakePlatform platform_;
    std::unique_ptr<SharedProviders> providers_;

    BuildProvider& buildProvider() { return providers_->get<BuildProvider>(); }

    Build startBuild(const QString& type, const QString& name,
                     const QString& outcome = QStringLiteral("succeeded"))
    {
        const auto started = QCoro::waitFor(APIRequest::post(
            QStringLiteral("local-service/builds/"),
            QJsonObject{{"build_type", type}, {"name", name}, {"outcome", outcome}}));
        Build build = Build::fromJson(*started.data).value_or(Build{});
        build.statusCode = QStringLiteral("in_progress"); // as the start form records it
        return build;
    }

    QString statusAtService(const Build& build)
    {
        const auto fetched = QCoro::waitFor(BuildServices::fetchBuild(*build.key));
        return fetched.hasError ? QStringLiteral("<error>")
                                : fetched.data->statusCode.value_or(QString()).text();
    }

    Build waitForStatus(const Build& build, const QString& status)
    {
        QDeadlineTimer deadline(10s);
        while (!deadline.hasExpired() && statusAtService(build) != status)
            QTest::qWait(50);
        return *QCoro::waitFor(BuildServices::fetchBuild(*build.key)).data;
    }

    std::unique_ptr<BuildDetailViewModel> open(const Build& build, bool previewFromList)
    {
        auto model = std::make_unique<BuildDetailViewModel>(buildProvider(), build, std::nullopt,
                                                            previewFromList);
        model->setRetryDelays(100ms, 400ms);
        return model;
    }

    // Requests of any kind the service received about the build.
    int requestsFor(const QString& key) const
    {
        QFile log(requestLog_.filePath("requests.log"));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        int count = 0;
        for (const QByteArray& line : log.readAll().split('\n'))
            count += QJsonDocument::fromJson(line).object()["path"].toString().contains(key);
        return count;
    }

    QList<RecordingNotifications::Shown> shown(const QString& kind) const
    {
        QList<RecordingNotifications::Shown> found;
        for (const auto& item : platform_.notifications->shown)
            if (item.kind == kind)
                found.append(item);
        return found;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.start(
            {"--build-seconds", "2", "--log-requests", requestLog_.filePath("requests.log")}));
        qputenv("QUORIX_BASE_URL", service_.baseUrl().toString().toUtf8());
        platform_.install();
        providers_ = std::make_unique<SharedProviders>([] {});
        QVERIFY(signInAtService(providers_->userProvider()));
        QTRY_VERIFY(buildProvider().builds().has_value());
    }

    void init() { platform_.notifications->shown.clear(); }

    void succeededAdHocBuildFromTheList()
    {
        const Build listed = waitForStatus(startBuild("ad-hoc", "listed-success"), "succeeded");
        auto model = open(listed, true);
        QTRY_VERIFY(!model->isLoading());
        QVERIFY(!model->isStreamingLogs());
        QVERIFY(model->logs().text().contains(QStringLiteral("Build finished")));
        QVERIFY(!model->logs().text().contains(QStringLiteral("----- Start of the logs -----")));
        QVERIFY(model->ipaUrl());

        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> download(
            network.get(QNetworkRequest(QUrl(*model->ipaUrl()))));
        QTRY_VERIFY(download->isFinished());
        QVERIFY(download->readAll().startsWith("PK\x03\x04"));
        QVERIFY(shown("desktop").isEmpty()); // not followed here
    }

    // The full log is read as it arrives into the log's own storage: complete
    // at 300 MB, far over any JSON answer, taken in piece by piece, and held
    // in less than twice its size.
    void largeFullLogOfAFinishedBuild()
    {
        constexpr qint64 bytes = 300'000'000;
        constexpr qint64 largestPiece = 64 * 1024 * 1024;
        const Build listed = waitForStatus(startBuild("ad-hoc", "large-log", "failed"), "failed");
        QVERIFY(!QCoro::waitFor(
                     APIRequest::post(
                         QStringLiteral("local-service/builds/%1/full-log/").arg(*listed.key),
                         QJsonObject{{"bytes", bytes}}, false))
                     .hasError);
        auto model = open(listed, true);
        qint64 received = 0;
        qint64 largest = 0;
        connect(model.get(), &BuildDetailViewModel::fullLogProgress, this, [&] {
            largest = std::max(largest, model->fullLogBytes() - received);
            received = model->fullLogBytes();
        });
        QTRY_VERIFY_WITH_TIMEOUT(!model->isLoading(), 120000);
        QVERIFY(!model->isLoadingFullLog());
        QVERIFY(model->fullLogShortfall() == BuildDetailViewModel::FullLogShortfall::none);
        QCOMPARE(model->logs().size(), bytes);
        QVERIFY(
            model->logs().line(0).startsWith(QStringLiteral("[0] Cloning repository \"app.zip\"")));
        QCOMPARE(model->logs().slice(model->logs().size() - 1, 1), "\n");
        QVERIFY(model->logs().line(model->logs().lineCount() / 2).startsWith(u'['));
        QVERIFY2(largest <= largestPiece, qPrintable(QString::number(largest)));
        QVERIFY2(model->logs().heldBytes() <= 2 * bytes,
                 qPrintable(QString::number(model->logs().heldBytes())));
    }

    void runningBuildFromTheListIsLeftRunning()
    {
        const Build listed = waitForStatus(startBuild("ad-hoc", "listed-running"), "in_progress");
        auto model = open(listed, true);
        QTRY_VERIFY(!model->isLoading());
        QVERIFY(model->isStreamingLogs());
        QTRY_VERIFY(model->logs().text().contains(QStringLiteral("Resolving dependencies")));

        QSignalSpy left(model.get(), &BuildDetailViewModel::left);
        model->exitPage();
        QTRY_COMPARE(left.size(), 1);
        QVERIFY(!model->isStreamingLogs());
        QCOMPARE(statusAtService(listed), QStringLiteral("in_progress"));
    }

    void buildFollowedToItsEnd()
    {
        const Build started = startBuild("ad-hoc", "followed");
        auto model = open(started, false);
        QVERIFY(model->isStreamingLogs());
        QTRY_VERIFY_WITH_TIMEOUT(model->lastBuildInfo() && model->lastBuildInfo()->hasSucceeded(),
                                 10000);
        QTRY_VERIFY(model->ipaUrl());
        QVERIFY(!model->isStreamingLogs());
        QVERIFY(model->logs().text().startsWith(QStringLiteral("Cloning repository")));
        QVERIFY(model->logs().text().contains(
            QString::fromUtf8("Uploading artifacts \xF0\x9F\x9A\x80")));
        QCOMPARE(shown("desktop").size(), 1);
        QCOMPARE(shown("desktop").first().title, QStringLiteral("Build followed succeeded"));
    }

    void failedBuildHasNoIpa()
    {
        auto model = open(startBuild("ad-hoc", "broken", "failed"), false);
        QTRY_VERIFY_WITH_TIMEOUT(model->lastBuildInfo() && model->lastBuildInfo()->hasFailed(),
                                 10000);
        QTRY_COMPARE(shown("desktop").size(), 1);
        QVERIFY(!model->ipaUrl());
        QTRY_VERIFY(model->logs().text().contains(QStringLiteral("Build failed")));
        QCOMPARE(shown("desktop").first().title, QStringLiteral("Build broken failed"));
        // Its first cause, once the log is scanned, in place of the status.
        QCOMPARE(shown("desktop").first().message,
                 QStringLiteral("AppDelegate.swift:11: cannot find 'WeatherChannel' in scope"));
    }

    void leavingAStartedBuildStopsItAndPutsItOnTop()
    {
        const Build started = startBuild("ad-hoc", "left-with-yes");
        auto model = open(started, false);
        QTRY_VERIFY(model->lastBuildInfo() && model->lastBuildInfo()->isInProgressOrConfig());
        QSignalSpy left(model.get(), &BuildDetailViewModel::left);
        model->exitPage();
        QTRY_COMPARE(left.size(), 1);
        QCOMPARE(statusAtService(started), QStringLiteral("stopped"));
        QCOMPARE(model->lastBuildInfo()->statusCode, QStringLiteral("stopped"));
        QCOMPARE(buildProvider().builds()->first().key, started.key);
        QCOMPARE(buildProvider().builds()->first().statusCode, QStringLiteral("stopped"));
    }

    void stopButtonTakesTheStoppedBuild()
    {
        const Build started = startBuild("ad-hoc", "stopped-here");
        auto model = open(started, false);
        QTRY_VERIFY(!model->isLoading());
        QCoro::waitFor(model->stopBuild());
        QVERIFY(!model->isStopping());
        QVERIFY(!model->isStreamingLogs());
        QCOMPARE(model->lastBuildInfo()->statusCode, QStringLiteral("stopped"));
    }

    void logoutLeavesAndStopsTheBuild()
    {
        const Build started = startBuild("ad-hoc", "logged-out");
        auto model = open(started, false);
        QTRY_VERIFY(!model->isLoading());
        UserProvider& session = providers_->userProvider();
        connect(&session, &UserProvider::changed, model.get(),
                [&session, &model] { model->updateProviders(session); });
        QSignalSpy left(model.get(), &BuildDetailViewModel::left);
        QCoro::waitFor(session.logout());
        QTRY_COMPARE(left.size(), 1);
        QVERIFY(signInAtService(session));
        QCOMPARE(statusAtService(started), QStringLiteral("stopped"));
    }

    void droppedStreamReconnects()
    {
        auto model = open(startBuild("ad-hoc", "dropped"), false);
        QTRY_VERIFY(model->logs().text().contains(QStringLiteral("Cloning repository")));
        QSignalSpy changed(model.get(), &BuildDetailViewModel::changed);
        QCoro::waitFor(
            APIRequest::post(QStringLiteral("local-service/drop-event-streams/"), {}, false));
        QTRY_VERIFY(model->isReconnecting());
        QTRY_VERIFY(!model->isReconnecting());
        QTRY_VERIFY_WITH_TIMEOUT(model->lastBuildInfo() && model->lastBuildInfo()->hasSucceeded(),
                                 10000);
        // The full log replaces what was streamed once it has arrived: every line once.
        QTRY_VERIFY(!model->isLoadingFullLog());
        QCOMPARE(model->logs().text().count(QStringLiteral("Cloning repository")), 1);
        QVERIFY(model->logs().text().contains(QStringLiteral("Build finished")));
    }

    // A build the service answers 404 or 403 for is gone: nothing is tried
    // again and leaving sends nothing. A 503 passes and is retried.
    void goneBuildIsFinal_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<bool>("gone");
        QTest::newRow("unknown to the service, started here") << "unknown" << false << true;
        QTest::newRow("unknown to the service, opened from the list") << "unknown" << true << true;
        QTest::newRow("refused with 403") << "403" << false << true;
        QTest::newRow("forgotten while followed: log kept")
            << "404 while followed" << false << true;
        QTest::newRow("unavailable with 503: retried") << "503" << false << false;
    }
    void goneBuildIsFinal()
    {
        QFETCH(QString, answer);
        QFETCH(bool, fromList);
        QFETCH(bool, gone);
        Build build;
        if (answer == "unknown") {
            // As a service that restarted or deleted it answers: 404 for the
            // build, its log and its event stream.
            build.key = QStringLiteral("no-such-build-%1").arg(int(fromList));
            build.name = QStringLiteral("forgotten");
            build.buildType = QStringLiteral("ad-hoc");
            build.statusCode = QStringLiteral("in_progress");
        } else {
            build = startBuild("ad-hoc", "answered-" + answer);
        }
        const auto answerNextFetch = [&build](int status) {
            QCoro::waitFor(APIRequest::post(
                QStringLiteral("local-service/fail-next/"),
                QJsonObject{{"status", status}, {"path", "/api/v1/builds/" + *build.key + "/"}},
                false));
        };
        const bool followed = answer == "404 while followed";
        if (answer != "unknown" && !followed)
            answerNextFetch(answer.toInt());
        auto model = open(build, fromList);
        if (followed) {
            QTRY_VERIFY(model->logs().text().contains(QStringLiteral("Cloning repository")));
            answerNextFetch(404);
            QCoro::waitFor(
                APIRequest::post(QStringLiteral("local-service/drop-event-streams/"), {}, false));
        }
        if (!gone) {
            QTRY_VERIFY(model->loadFailed());
            QTRY_VERIFY(!model->isLoading());
            QVERIFY(!model->loadFailed() && !model->buildGone());
            QCoro::waitFor(model->exitPage());
            return;
        }
        QTRY_VERIFY(model->buildGone());
        QTRY_VERIFY(!model->isStreamingLogs());
        const int asked = requestsFor(*build.key);
        QTest::qWait(1000); // longer than every back-off of this test
        QCOMPARE(requestsFor(*build.key), asked);
        QVERIFY(!model->loadFailed());
        QVERIFY(!model->isReconnecting());
        if (followed)
            QVERIFY(model->logs().text().contains(QStringLiteral("Cloning repository")));
        QSignalSpy left(model.get(), &BuildDetailViewModel::left);
        QCoro::waitFor(model->exitPage());
        QCOMPARE(left.size(), 1);
        QCOMPARE(requestsFor(*build.key), asked);
    }

    void configurationBuildStaysInConfigUntilStopped()
    {
        const Build started = startBuild("configuration", "mac-session");
        auto model = open(started, false);
        QSignalSpy config(model.get(), &BuildDetailViewModel::configReached);
        QTRY_VERIFY_WITH_TIMEOUT(config.size() >= 1, 10000);
        QTRY_VERIFY(model->lastBuildInfo() && model->lastBuildInfo()->isConfig());
        QCoro::waitFor(model->stopBuild());
        QCOMPARE(statusAtService(started), QStringLiteral("stopped"));
    }
};

QTEST_GUILESS_MAIN(TestBuildDetail)
#include "tst_build_detail.moc"
