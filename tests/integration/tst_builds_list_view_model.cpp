/*
 * Takes the view model of the builds list through sign-ins and refreshes and follows its state
 * from loading to empty, list or failed. The tests build on each other: the newcomer signs in
 * first, the demo user after that, and the failure test starts from the demo user's list. A state
 * that must hold as soon as a call returns is compared directly; one that depends on the service's
 * answer is awaited with QTRY_COMPARE, which runs the event loop meanwhile.
 */
#include "builds/provider/build_provider.h"
#include "builds/view_models/builds_list_view_model.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "local_service_process.h"
#include "service_sign_in.h"
#include "shared_providers.h"

#include <QSignalSpy>
#include <QtTest>

// The builds list screen's state against the local service: the welcome state
// of a user without builds, the filtered list of the demo user, and a failed
// fetch that a retry mends.
class TestBuildsListViewModel : public QObject {
    Q_OBJECT

    LocalServiceProcess service_;
    FakePlatform platform_;
    std::unique_ptr<SharedProviders> providers_;
    // Works on the BuildProvider that providers_ owns, so it is created after the providers and
    // released before them.
    std::unique_ptr<BuildsListViewModel> viewModel_;

    // Reads the list without checking that there is one, so call it only after the state has
    // become list.
    QStringList listedNames() const
    {
        QStringList names;
        for (const Build& build : *viewModel_->buildProvider().builds())
            names << build.name.value_or(QString());
        return names;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.start({"--seed", "demo"}));
        qputenv("QUORIX_BASE_URL", service_.baseUrl().toString().toUtf8());
        platform_.install();
        providers_ = std::make_unique<SharedProviders>([] {});
        // A newly registered account has no builds, unlike the demo user that comes with the seed.
        // It has to exist before the first test signs in with it.
        const auto registered =
            QCoro::waitFor(APIRequest::post(QStringLiteral("api/v1/register/"),
                                            QJsonObject{{"email", "newcomer@quorix.local"},
                                                        {"username", "newcomer"},
                                                        {"password", "newcomer-pw1"}},
                                            false));
        QVERIFY(!registered.hasError);
        viewModel_ = std::make_unique<BuildsListViewModel>(providers_->get<BuildProvider>());
    }

    void aUserWithoutBuildsGetsTheWelcomeState()
    {
        QSignalSpy changed(viewModel_.get(), &BuildsListViewModel::changed);
        QVERIFY(
            signInAtService(providers_->userProvider(), "newcomer@quorix.local", "newcomer-pw1"));
        QTRY_COMPARE(viewModel_->state(), BuildsListViewModel::State::empty);
        QVERIFY(changed.size() >= 2); // loading, then the list
    }

    void theListHoldsOwnRunningBuildsButNotOthers()
    {
        // No refresh is called: signing in as another user makes the view model load again, and it
        // already says so when the sign-in returns.
        QVERIFY(signInAtService(providers_->userProvider()));
        QCOMPARE(viewModel_->state(), BuildsListViewModel::State::loading);
        QTRY_COMPARE(viewModel_->state(), BuildsListViewModel::State::list);
        const QStringList names = listedNames();
        QCOMPARE(names.size(), 11); // a second page of one
        QVERIFY(!names.contains("alice-nightly"));
        for (const char* name :
             {"running-build", "queued-build", "mac-session", "alice-hotfix", "bob-review"})
            QVERIFY2(names.contains(name), name);
    }

    void aFailedFetchIsRetried()
    {
        // One refusal is armed, so the first refresh below fails and the second gets the list.
        const auto armed = QCoro::waitFor(
            APIRequest::post(QStringLiteral("local-service/fail-next/"),
                             QJsonObject{{"status", 503}, {"path", "/api/v1/builds/"}}, false));
        QVERIFY(!armed.hasError);
        platform_.notifications->shown.clear();

        viewModel_->refresh();
        // Compared without waiting: refresh must switch to loading before it returns.
        QCOMPARE(viewModel_->state(), BuildsListViewModel::State::loading);
        QTRY_COMPARE(viewModel_->state(), BuildsListViewModel::State::failed);
        QCOMPARE(platform_.notifications->shown.size(), 1);
        QCOMPARE(platform_.notifications->shown[0].kind, QStringLiteral("error"));

        viewModel_->refresh();
        QTRY_COMPARE(viewModel_->state(), BuildsListViewModel::State::list);
        QCOMPARE(listedNames().size(), 11);
    }

    void cleanupTestCase()
    {
        viewModel_.reset();
        providers_.reset();
    }
};

QTEST_GUILESS_MAIN(TestBuildsListViewModel)
#include "tst_builds_list_view_model.moc"
