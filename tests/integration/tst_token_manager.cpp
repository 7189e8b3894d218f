/*
 * Writes, reads, renews and clears tokens through the real keychain and a running service, and
 * checks after each step that the stored copy and the one registered in the locator agree. The
 * service must be up before its address can go into QUORIX_BASE_URL, and the storage must be
 * registered before a test touches the token manager. The coroutines are run to completion with
 * QCoro::waitFor, so each step has finished before the next one looks at its effect.
 */
#include "commons/http/api_request.h"
#include "local_service_process.h"
#include "locator.h"
#include "platform/keychain_secure_storage.h"
#include "user/services/token_manager.h"

#include <QProcess>
#include <QtTest>

// The token manager against the real keychain (the Secret Service of the test
// session) and the local service.
class TestTokenManager : public QObject {
    Q_OBJECT
private:
    LocalServiceProcess service_;

    // Asks the keychain through the separate secret-tool program, so a wrong value cannot be
    // hidden by the storage class reading back its own mistake. The server attribute must equal
    // the name given to KeychainSecureStorage in initTestCase.
    static QString keyringLookup()
    {
        QProcess lookup;
        lookup.start(QStringLiteral("secret-tool"), {"lookup", "server", "quorix-desktop-tests",
                                                     "user", TokenManager::storageKey});
        lookup.waitForFinished(5000);
        return QString::fromUtf8(lookup.readAllStandardOutput());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.start());
        qputenv("QUORIX_BASE_URL", service_.baseUrl().toString().toUtf8());
        locator().registerSingleton<SecureStorage>(
            std::make_shared<KeychainSecureStorage>(QStringLiteral("quorix-desktop-tests")));
    }

    // Keychain entries outlive the process, so a token left by a failed test would otherwise be
    // found by the next test or the next run.
    void cleanup() { QCoro::waitFor(TokenManager::clearToken()); }

    void writeReadAndClear()
    {
        QVERIFY(QCoro::waitFor(TokenManager::writeToken(TokenModel{"abc.def.ghi"})));
        QCOMPARE(locator().get<TokenModel>()->token, QStringLiteral("abc.def.ghi"));
        QCOMPARE(keyringLookup(), QStringLiteral("{\"token\":\"abc.def.ghi\"}"));
        QCOMPARE(QCoro::waitFor(TokenManager::readToken())->token, QStringLiteral("abc.def.ghi"));

        // A second write replaces the first value under the same key.
        QVERIFY(QCoro::waitFor(TokenManager::writeToken(TokenModel{"second"})));
        QCOMPARE(QCoro::waitFor(TokenManager::readToken())->token, QStringLiteral("second"));

        QVERIFY(QCoro::waitFor(TokenManager::clearToken()));
        QVERIFY(!locator().isRegistered<TokenModel>());
        QVERIFY(!QCoro::waitFor(TokenManager::readToken()));
    }

    void unreadableStoredValueGivesNoToken()
    {
        // Goes past the token manager to store valid JSON whose token is a number instead of a
        // string.
        auto storage = locator().get<SecureStorage>();
        QVERIFY(QCoro::waitFor(
            storage->write(TokenManager::storageKey, QStringLiteral("{\"token\":5}"))));
        QVERIFY(!QCoro::waitFor(TokenManager::readToken()));
    }

    void refusedRenewalClearsStoreAndRegistry()
    {
        QVERIFY(QCoro::waitFor(TokenManager::writeToken(TokenModel{"not.a.token"})));
        const auto renewed = QCoro::waitFor(TokenManager::refreshToken(TokenModel{"not.a.token"}));
        QVERIFY(renewed.hasError);
        QVERIFY(!renewed.detail.isEmpty());
        // The test never calls clearToken here: the refused renewal itself has to empty both
        // places.
        QVERIFY(!locator().isRegistered<TokenModel>());
        QVERIFY(!QCoro::waitFor(TokenManager::readToken()));
    }

    void wrongCredentialsAreRefusedWithFieldErrors()
    {
        const auto generated = QCoro::waitFor(TokenManager::generateNewToken(
            QStringLiteral("demo@quorix.local"), QStringLiteral("wrong")));
        QVERIFY(generated.hasError);
        QVERIFY(generated.errors.contains(QStringLiteral("non_field_errors")));
        QVERIFY(!locator().isRegistered<TokenModel>());
    }

    void signInRenewAndFetchTheAccount()
    {
        const auto generated = QCoro::waitFor(TokenManager::generateNewToken(
            QStringLiteral("demo@quorix.local"), QStringLiteral("demo-password")));
        QVERIFY(!generated.hasError);
        // The account request below is passed no token, so it depends on the one written here and
        // then replaced by the renewed one.
        QVERIFY(QCoro::waitFor(TokenManager::writeToken(*generated.data)));

        const auto renewed = QCoro::waitFor(TokenManager::refreshToken(*generated.data));
        QVERIFY(!renewed.hasError);
        QVERIFY(QCoro::waitFor(TokenManager::writeToken(*renewed.data)));

        const auto account = QCoro::waitFor(APIRequest::get(QStringLiteral("api/v1/my-account/")));
        QVERIFY(!account.hasError);
        QCOMPARE(account.data->toObject().value("username").toString(), QStringLiteral("demo"));
        QCOMPARE(account.data->toObject().value("type").toString(), QStringLiteral("free"));
    }
};

QTEST_GUILESS_MAIN(TestTokenManager)
#include "tst_token_manager.moc"
