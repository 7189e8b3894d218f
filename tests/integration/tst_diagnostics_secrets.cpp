#include "apple_development/services/apple_services.h"
#include "commons/diagnostics/diagnostics_file.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "local_service_process.h"
#include "locator.h"
#include "profile/services/profile_services.h"
#include "user/services/token_manager.h"
#include "user/services/user_service.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString email = QStringLiteral("demo@quorix.local");
const QString password = QStringLiteral("Pw-only-in-the-keyboard-7741");
const QString wrongPassword = QStringLiteral("Pw-typed-wrong-5519");
const QString newAccountPassword = QStringLiteral("Pw-of-a-new-account-2208");
const QByteArray privateKeyBody = "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgSECRETKEY";
const QByteArray privateKey =
    "-----BEGIN PRIVATE KEY-----\n" + privateKeyBody + "\n-----END PRIVATE KEY-----\n";

// Every message of the process, debug included, as it reached the handler.
QStringList allMessages;

void recordEverything(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    allMessages.append(QString::fromLatin1(context.category) + ": " + message);
}

} // namespace

// Runs what handles secrets against the local service with every quorix.*
// category on, then searches the diagnostics file, and every message besides,
// for each secret.
class TestDiagnosticsSecrets : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    LocalServiceProcess service;
    FakePlatform platform;
    std::unique_ptr<DiagnosticsFile> diagnostics;
    QStringList secrets{password, wrongPassword, newAccountPassword,
                        QString::fromLatin1(privateKeyBody)};

    void failNext(const QString& path)
    {
        QVERIFY(!QCoro::waitFor(APIRequest::post(QStringLiteral("local-service/fail-next/"),
                                                 {{"status", 503}, {"path", path}}, false))
                     .hasError);
    }

    QString fileContent() const
    {
        QString content;
        for (const char* suffix : {".2", ".1", ""}) {
            QFile file(diagnostics->path() + QLatin1String(suffix));
            if (file.open(QIODevice::ReadOnly))
                content += QString::fromUtf8(file.readAll());
        }
        return content;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start({"--demo-password", password}));
        qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
        platform.install();
        qInstallMessageHandler(recordEverything);
        diagnostics = std::make_unique<DiagnosticsFile>(dir.filePath("state"));
    }

    void signInAndRenew()
    {
        QVERIFY(QCoro::waitFor(TokenManager::generateNewToken(email, wrongPassword)).hasError);
        const auto signedIn = QCoro::waitFor(TokenManager::generateNewToken(email, password));
        QVERIFY(!signedIn.hasError);
        secrets << signedIn.data->token;
        QVERIFY(QCoro::waitFor(TokenManager::writeToken(*signedIn.data)));
        QVERIFY(!QCoro::waitFor(UserService::getCurrentUser()).hasError);

        const auto renewed = QCoro::waitFor(TokenManager::refreshToken(*signedIn.data));
        QVERIFY(!renewed.hasError);
        secrets << renewed.data->token;
        QVERIFY(QCoro::waitFor(TokenManager::writeToken(*renewed.data)));

        // A renewal the service fails, and one it refuses, carry the token too.
        failNext(QStringLiteral("/api-token-refresh/"));
        QVERIFY(QCoro::waitFor(TokenManager::refreshToken(*renewed.data)).hasError);
        QVERIFY(QCoro::waitFor(TokenManager::writeToken(*renewed.data)));
        QVERIFY(!QCoro::waitFor(UserService::getCurrentUser()).hasError);
    }

    void signUp()
    {
        QVERIFY(!QCoro::waitFor(
                     UserService::registerUser("new@quorix.local", newAccountPassword, "newcomer"))
                     .hasError);
        QVERIFY(QCoro::waitFor(
                    UserService::registerUser("new@quorix.local", newAccountPassword, "newcomer"))
                    .hasError);
    }

    void addADeveloperAccount()
    {
        const QString keyFile = dir.filePath("AuthKey_ABCDE12345.p8");
        QFile file(keyFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(privateKey);
        file.close();
        const QString issuer = QStringLiteral("6f1c0e2a-3b4d-4c5e-8f90-a1b2c3d4e5f6");
        QVERIFY(!QCoro::waitFor(AppleServices::developerAccountAdd(keyFile, issuer, "ABCDE12345",
                                                                   "Main", "ZZZZZ00000"))
                     .hasError);
        failNext(QStringLiteral("/api/v1/developer-accounts/"));
        QVERIFY(QCoro::waitFor(AppleServices::developerAccountAdd(keyFile, issuer, "ABCDE12345",
                                                                  "Main", "ZZZZZ00000"))
                    .hasError);
        QVERIFY(!QCoro::waitFor(AppleServices::getDeveloperAccountList()).hasError);
    }

    void generateAnApiKey()
    {
        const auto generated = QCoro::waitFor(ProfileServices::createApiKey());
        QVERIFY(!generated.hasError);
        secrets << *generated.data;
        const auto listed = QCoro::waitFor(ProfileServices::fetchApiKeys());
        QVERIFY(!listed.hasError);
        QCOMPARE(listed.data->size(), 1);
    }

    void noSecretReachesTheDiagnostics()
    {
        const QString content = fileContent();
        QVERIFY2(content.contains("quorix.http"), "the steps above left no line to search");
        QVERIFY(allMessages.size() > 10);
        for (const QString& secret : std::as_const(secrets)) {
            QVERIFY(!secret.isEmpty());
            QVERIFY2(!content.contains(secret), qPrintable("in the file: " + secret));
            for (const QString& message : std::as_const(allMessages))
                QVERIFY2(!message.contains(secret), qPrintable(message));
        }
    }
};

int main(int argc, char* argv[])
{
    // Every category on, whatever the test runner asks for.
    qunsetenv("QT_LOGGING_RULES");
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorix.*=true"));
    TestDiagnosticsSecrets test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_diagnostics_secrets.moc"
