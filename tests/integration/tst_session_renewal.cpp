#include "builds/services/build_services.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/http/access_renewal.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "local_service_process.h"
#include "locator.h"
#include "shared_providers.h"
#include "user/services/session_renewal.h"
#include "user/services/token_manager.h"
#include "user/services/user_service.h"
#include "user/view_models/login_view_model.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace std::chrono_literals;

// A session against a service whose tokens live four seconds: it keeps
// working while it is used, renews after the computer wakes, and ends when
// the service refuses to renew.
class TestSessionRenewal : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    LocalServiceProcess service_;
    FakePlatform platform_;

    QString requestLog() const { return dir_.filePath("requests.log"); }
    int loggedRenewals() const
    {
        QFile log(requestLog());
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromUtf8(log.readAll()).count(QStringLiteral("/api-token-refresh/"));
    }

    // Signs in through the sign-in form's state, as the user does.
    static bool signIn(UserProvider& session)
    {
        LoginViewModel login(session);
        login.email->setText("demo@quorix.local");
        login.password->setText("demo-password");
        QCoro::waitFor(login.onLogin([] {}));
        return session.isConnected();
    }

    static QString registeredToken() { return locator().get<TokenModel>()->token; }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.start({"--token-lifetime", "4", "--log-requests", requestLog()}));
        qputenv("QUORIX_BASE_URL", service_.baseUrl().toString().toUtf8());
        platform_.install();
    }

    void cleanup() { QCoro::waitFor(TokenManager::clearToken()); }

    // Half a minute of calls, each token outlived several times over: none
    // fails, the keychain keeps up with the renewed token.
    void aSessionUsedLongerThanItsTokensNeverFails()
    {
        SharedProviders providers([] {});
        QVERIFY(signIn(providers.userProvider()));
        const int renewalsBefore = loggedRenewals();
        QElapsedTimer used;
        used.start();
        while (used.elapsed() < 30000) {
            const auto builds = QCoro::waitFor(BuildServices::getBuilds());
            QVERIFY2(!builds.hasError, qPrintable(builds.detail));
            const auto user = QCoro::waitFor(UserService::getCurrentUser());
            QVERIFY2(!user.hasError, qPrintable(user.detail));
            const auto versions = QCoro::waitFor(BuildServices::getFlutterVersionList());
            QVERIFY2(!versions.hasError, qPrintable(versions.detail));
            QTest::qWait(250);
        }
        QVERIFY(providers.userProvider().isConnected());
        QVERIFY(loggedRenewals() - renewalsBefore >= 5);
        const auto stored = QCoro::waitFor(TokenManager::readToken());
        QVERIFY(stored);
        QCOMPARE(stored->token, registeredToken());
    }

    // The renewal planned by a clock an hour behind lies far beyond the
    // token's real end; the clock jumping forward (the computer woke) makes
    // it due, and the next look at the clock renews.
    void wakingPastTheRenewalTimeRenews()
    {
        const auto token =
            QCoro::waitFor(TokenManager::generateNewToken("demo@quorix.local", "demo-password"));
        QVERIFY(!token.hasError);
        TokenManager::registerToken(*token.data);
        qint64 behind = 3600 * 1000;
        const SessionRenewal::Clock clock = [&behind] {
            return QDateTime::currentDateTimeUtc().addMSecs(-behind);
        };
        SessionRenewal renewal(clock, 20ms);
        renewal.start();
        QVERIFY(renewal.renewalTime() > clock().addSecs(40 * 60));
        // The timer looks at the clock several times and finds nothing due.
        QTest::qWait(200);
        QCOMPARE(registeredToken(), token.data->token);

        behind = 0;
        QTRY_VERIFY(registeredToken() != token.data->token);
        const auto account = QCoro::waitFor(UserService::getCurrentUser());
        QVERIFY(!account.hasError);
        renewal.stop();
    }

    // A renewal the service refuses ends the session: the token is gone, the
    // request layer renews no more, and the end names the account.
    void aRefusedRenewalEndsTheSession()
    {
        SharedProviders providers([] {});
        UserProvider& session = providers.userProvider();
        QVERIFY(signIn(session));
        QSignalSpy ended(&session, &UserProvider::sessionEnded);
        const auto armed = QCoro::waitFor(
            APIRequest::post(QStringLiteral("local-service/fail-next/"),
                             {{"status", 400}, {"path", "/api-token-refresh/"}}, false));
        QVERIFY(!armed.hasError);

        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QCOMPARE(ended.first().first().toString(), QStringLiteral("demo@quorix.local"));
        QVERIFY(!session.isConnected());
        QVERIFY(!locator().isRegistered<TokenModel>());
        QVERIFY(!locator().isRegistered<AccessRenewal>());
        QVERIFY(!platform_.secureStorage->items.contains(TokenManager::storageKey));
    }
};

QTEST_GUILESS_MAIN(TestSessionRenewal)
#include "tst_session_renewal.moc"
