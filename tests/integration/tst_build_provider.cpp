/*
 * Runs the build list provider against a local service process seeded with demo data: what a fetch
 * keeps of the answer, what an inserted build does to the list and what a refused fetch leaves
 * behind. initTestCase starts the service, exports its address and signs in before the provider is
 * first looked up, because that lookup already fetches. The tests share one provider and one
 * service, so those that rely on the list fetch it anew first. Requests are awaited with
 * QCoro::waitFor, which keeps the event loop running until the answer is there.
 */
#include "builds/provider/build_provider.h"
#include "builds/services/build_services.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "local_service_process.h"
#include "locator.h"
#include "service_sign_in.h"
#include "shared_providers.h"

#include <QSignalSpy>
#include <QtTest>

class TestBuildProvider : public QObject {
    Q_OBJECT
private:
    LocalServiceProcess service_;
    FakePlatform platform_;
    // Created in initTestCase once the service's address is in the environment, and released in
    // cleanupTestCase while the service still runs.
    std::unique_ptr<SharedProviders> providers_;

    // A build without a name gives an empty string, so the result has one entry per build and its
    // positions are those of the list, which the order check relies on.
    QStringList names(const QList<Build>& builds) const
    {
        QStringList result;
        for (const Build& build : builds)
            result << build.name.value_or(QString());
        return result;
    }

    // Makes the service refuse one request for the builds path with 503. Arm it directly before
    // the fetch that is to fail, as an earlier request for that path would use it up. A failed
    // QVERIFY in here leaves only this helper: the test is marked as failed, but its remaining
    // lines still run.
    void failNextListRequest()
    {
        const auto armed = QCoro::waitFor(
            APIRequest::post(QStringLiteral("local-service/fail-next/"),
                             QJsonObject{{"status", 503}, {"path", "/api/v1/builds/"}}, false));
        QVERIFY(!armed.hasError);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.start({"--seed", "demo"}));
        qputenv("QUORIX_BASE_URL", service_.baseUrl().toString().toUtf8());
        platform_.install();
        providers_ = std::make_unique<SharedProviders>([] {});
        QVERIFY(signInAtService(providers_->userProvider()));
        // Created at its first lookup, the list object fetches at once.
        QTRY_VERIFY(providers_->get<BuildProvider>().hasBuilds());
    }

    void serviceAnswersEveryBuildWithEveryKey()
    {
        const auto raw = QCoro::waitFor(APIRequest::get(QStringLiteral("api/v1/builds/?all=true")));
        QVERIFY(!raw.hasError);
        // Only the first build's keys are checked; QVERIFY2 prints the key that is missing.
        const QJsonObject first = raw.data->toArray().first().toObject();
        for (const char* key : {"key",
                                "name",
                                "application",
                                "build_type",
                                "creator",
                                "flutter_version",
                                "min_sdk",
                                "app_version",
                                "build_number",
                                "mode",
                                "target",
                                "flavor",
                                "status",
                                "status_code",
                                "certificate",
                                "profile",
                                "remote_desktop_status",
                                "finish_time",
                                "appKey",
                                "source",
                                "substatus",
                                "substatus_code",
                                "start_time",
                                "error_message"})
            QVERIFY2(first.contains(QLatin1String(key)), key);

        // The service itself does list alice-nightly. Its absence from the provider's list in the
        // next test therefore comes from the provider's own filter.
        const auto builds = QCoro::waitFor(BuildServices::getBuilds());
        QVERIFY(!builds.hasError);
        QVERIFY(names(*builds.data).contains("alice-nightly"));
    }

    void fetchKeepsOwnRunningBuildsAndOthersFinishedOnes()
    {
        BuildProvider& provider = providers_->get<BuildProvider>();
        // Attached before the fetch starts, so the signal for loading being switched on is counted
        // too.
        QSignalSpy changed(&provider, &BuildProvider::changed);
        const auto response = QCoro::waitFor(provider.fetchBuilds());
        QVERIFY(!response.hasError);
        QVERIFY(!provider.loading());
        QVERIFY(provider.hasBuilds());
        QVERIFY(changed.size() >= 2); // loading on, then the list

        const QStringList listed = names(*provider.builds());
        QVERIFY(!listed.contains("alice-nightly")); // another user's running build
        for (const char* kept : {"alice-hotfix", "bob-review", "running-build", "queued-build",
                                 "mac-session", "just-sent", "first-release"})
            QVERIFY2(listed.contains(kept), kept);
        // The service's order (newest first) is kept.
        QVERIFY(listed.indexOf("just-sent") < listed.indexOf("first-release"));
    }

    void insertLastBuildPutsTheBuildOnTop()
    {
        BuildProvider& provider = providers_->get<BuildProvider>();
        QCoro::waitFor(provider.fetchBuilds());
        const qsizetype before = provider.builds()->size();
        // A copy of the oldest build, with its key, and another status. insertLastBuild adds it
        // without looking for that key: n builds become n + 1, with the copy in front and the
        // original still at the end.
        Build newest = provider.builds()->last();
        newest.statusCode = QStringLiteral("succeeded");
        QSignalSpy changed(&provider, &BuildProvider::changed);
        provider.insertLastBuild(newest);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(provider.builds()->size(), before + 1);
        QCOMPARE(provider.builds()->first(), newest);
    }

    void failedFetchLeavesNoList()
    {
        BuildProvider& provider = providers_->get<BuildProvider>();
        failNextListRequest();
        // Emptied so that the single notification expected below can only come from this fetch.
        platform_.notifications->shown.clear();
        const auto response = QCoro::waitFor(provider.fetchBuilds());
        QVERIFY(response.hasError);
        QVERIFY(!provider.builds());
        QVERIFY(!provider.hasBuilds());
        QVERIFY(!provider.loading());
        QCOMPARE(platform_.notifications->shown.size(), 1);
        QCOMPARE(platform_.notifications->shown[0].kind, QStringLiteral("error"));
        QCOMPARE(platform_.notifications->shown[0].message,
                 QStringLiteral("Failure injected by the local service."));
        QCOMPARE(platform_.notifications->shown[0].duration, std::chrono::milliseconds(6000));

        // Without a list, a detail screen's latest build goes nowhere.
        QSignalSpy changed(&provider, &BuildProvider::changed);
        // A default Build is enough: without a list the call must neither create one nor emit
        // changed.
        provider.insertLastBuild(Build{});
        QVERIFY(!provider.builds());
        QCOMPARE(changed.size(), 0);
    }

    void cleanupTestCase() { providers_.reset(); }
};

QTEST_GUILESS_MAIN(TestBuildProvider)
#include "tst_build_provider.moc"
