#include "locator.h"
#include "platform/keychain_secure_storage.h"
#include "user/services/token_manager.h"

#include <QtTest>

// Without a reachable secret service the client carries on signed out: reading
// gives no token, writing and clearing report failure, nothing hangs.
class TestKeychainUnreachable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        locator().registerSingleton<SecureStorage>(std::make_shared<KeychainSecureStorage>(
            QStringLiteral("quorix-desktop-tests"), std::chrono::seconds(5)));
    }

    void operationsFailQuietly()
    {
        QVERIFY(!QCoro::waitFor(TokenManager::readToken()));
        QVERIFY(!QCoro::waitFor(TokenManager::writeToken(TokenModel{"abc"})));
        QCOMPARE(locator().get<TokenModel>()->token, QStringLiteral("abc"));
        QVERIFY(!QCoro::waitFor(TokenManager::clearToken()));
        QVERIFY(!locator().isRegistered<TokenModel>());
    }
};

int main(int argc, char* argv[])
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorix-bus");
    QCoreApplication application(argc, argv);
    TestKeychainUnreachable test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keychain_unreachable.moc"
