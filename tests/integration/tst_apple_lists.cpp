#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "apple_development/services/apple_services.h"
#include "apple_development/services/application_services.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "local_service_process.h"
#include "locator.h"
#include "shared_providers.h"
#include "user/services/token_manager.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray pem = "-----BEGIN PRIVATE KEY-----\n"
                       "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg\n"
                       "-----END PRIVATE KEY-----\n";
const QString issuer = QStringLiteral("6f1c0e2a-3b4d-4c5e-8f90-a1b2c3d4e5f6");

} // namespace

// The shared lists of developer accounts and applications, and the forms'
// service calls, against the local service started with the demo data.
class TestAppleLists : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    LocalServiceProcess service_;
    FakePlatform platform_;
    std::unique_ptr<SharedProviders> providers_;
    int files_ = 0;

    void signIn()
    {
        providers_ = std::make_unique<SharedProviders>([] {});
        providers_->userProvider().setConnectedUser(User{"demo", "demo@quorix.local", "free"});
    }

    void failNext(const QString& path)
    {
        const auto armed = QCoro::waitFor(APIRequest::post(
            QStringLiteral("local-service/fail-next/"), {{"status", 503}, {"path", path}}, false));
        QVERIFY(!armed.hasError);
    }

    QString keyFile(const QByteArray& content)
    {
        const QString path = dir_.filePath(QStringLiteral("AuthKey_%1.p8").arg(++files_));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    QStringList errorToasts() const
    {
        QStringList messages;
        for (const auto& shown : platform_.notifications->shown) {
            if (shown.kind == "error")
                messages << shown.message;
        }
        return messages;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.start({"--seed", "demo", "--unknown-bundle-id", "com.quorix.unknown"}));
        qputenv("QUORIX_BASE_URL", service_.baseUrl().toString().toUtf8());
        platform_.install();
        const auto token =
            QCoro::waitFor(TokenManager::generateNewToken("demo@quorix.local", "demo-password"));
        QVERIFY(!token.hasError);
        TokenManager::registerToken(*token.data);
    }

    void init() { platform_.notifications->shown.clear(); }
    void cleanup() { providers_.reset(); }

    void applicationsWaitForTheAccountsThenFetch()
    {
        signIn();
        auto& applications = providers_->get<ApplicationsProvider>();
        auto& accounts = providers_->get<AppleProvider>();
        QVERIFY(accounts.loading());
        QVERIFY(applications.loading());
        QVERIFY(!applications.applications());

        QTRY_VERIFY(accounts.hasDeveloperAccounts() && applications.hasApplications() &&
                    !applications.loading());
        QCOMPARE(accounts.developerAccounts()->size(), 2);
        const DeveloperAccount& main = accounts.developerAccounts()->first();
        QCOMPARE(main.name, QStringLiteral("Main"));
        QCOMPARE(main.manager, QStringLiteral("demo"));
        QCOMPARE(main.applications.size(), 2);
        QCOMPARE(applications.applications()->size(), 3);
        const Application& first = applications.applications()->first();
        QCOMPARE(first.bundleId, QStringLiteral("com.quorix.demo"));
        QCOMPARE(first.toString(), QStringLiteral("Main (%1)").arg(main.key));
        QVERIFY(errorToasts().isEmpty());
    }

    void aFailedAccountFetchShowsTheApplicationsAsFailed()
    {
        failNext(QStringLiteral("/api/v1/developer-accounts/"));
        signIn();
        auto& applications = providers_->get<ApplicationsProvider>();
        auto& accounts = providers_->get<AppleProvider>();
        QTRY_VERIFY(!accounts.loading());
        QVERIFY(!accounts.developerAccounts());
        QVERIFY(!applications.loading());
        QVERIFY(!applications.applications());
        QCOMPARE(errorToasts(), QStringList{"Failure injected by the local service."});

        QCoro::waitFor(accounts.fetchDeveloperAccounts());
        QTRY_VERIFY(applications.hasApplications() && !applications.loading());
    }

    void deletingRemovesOnlyWhatTheServiceDeleted()
    {
        signIn();
        auto& applications = providers_->get<ApplicationsProvider>();
        auto& accounts = providers_->get<AppleProvider>();
        QTRY_VERIFY(applications.hasApplications() && !applications.loading());
        const QString accountKey = accounts.developerAccounts()->first().key;
        QVERIFY(!QCoro::waitFor(ApplicationServices::createApplication("com.quorix.todelete",
                                                                       accountKey, "Doomed"))
                     .hasError);
        QCoro::waitFor(applications.fetchApplications());
        const QList<Application> before = *applications.applications();
        QCOMPARE(before.last().name, QStringLiteral("Doomed"));

        auto response = QCoro::waitFor(applications.deleteApplication(before.last().key));
        QVERIFY(!response.hasError);
        QCOMPARE(*applications.applications(), before.mid(0, before.size() - 1));
        QCOMPARE(platform_.notifications->shown.last().title, QStringLiteral("Delete completed"));

        response = QCoro::waitFor(applications.deleteApplication(QStringLiteral("absent")));
        QVERIFY(response.hasError);
        QCOMPARE(applications.applications()->size(), before.size() - 1);
        QCOMPARE(errorToasts(), QStringList{"Not found."});
        QVERIFY(!applications.loading());
    }

    void deletingAnAccountDeletesItsApplications()
    {
        signIn();
        auto& applications = providers_->get<ApplicationsProvider>();
        auto& accounts = providers_->get<AppleProvider>();
        QTRY_VERIFY(applications.hasApplications() && !applications.loading());
        QVERIFY(!QCoro::waitFor(AppleServices::developerAccountAdd(
                                    keyFile(pem), issuer, "ABCDE12345", "Spare", "ZZZZZ00000"))
                     .hasError);
        QCoro::waitFor(accounts.fetchDeveloperAccounts());
        const DeveloperAccount spare = accounts.developerAccounts()->last();
        QCOMPARE(spare.name, QStringLiteral("Spare"));
        QVERIFY(!QCoro::waitFor(ApplicationServices::importApplication("com.spare.app", spare.key,
                                                                       "Spare app"))
                     .hasError);

        QVERIFY(!QCoro::waitFor(accounts.deleteDeveloperAccount(spare.key)).hasError);
        QCOMPARE(accounts.developerAccounts()->size(), 2);
        QCOMPARE(platform_.notifications->shown.last().title, QStringLiteral("Delete completed"));
        // The application list follows the accounts: it is fetched again after
        // the delete, and the spare account's application is gone from it.
        const auto spareListed = [&applications] {
            const auto& listed = applications.applications();
            return !listed || applications.loading() ||
                   std::any_of(listed->begin(), listed->end(), [](const Application& application) {
                       return application.bundleId == QStringLiteral("com.spare.app");
                   });
        };
        QTRY_VERIFY_WITH_TIMEOUT(!spareListed(), 10000);
    }

    void theServiceChecksWhatIsAdded_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("teamId");
        QTest::addColumn<QString>("keyId");
        QTest::addColumn<QString>("issuerId");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("certificate instead of key")
            << QByteArray("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n")
            << "A1B2C3D4E5"
            << "KEY1234567" << issuer << QStringList{"api_private_key"};
        QTest::newRow("empty key file") << QByteArray() << "A1B2C3D4E5"
                                        << "KEY1234567" << issuer << QStringList{"api_private_key"};
        QTest::newRow("identifiers malformed")
            << pem << "a1b2c3d4e5"
            << "KEY123"
            << "not-a-uuid" << QStringList{"api_issuer_id", "api_key_id", "apple_id"};
    }

    void theServiceChecksWhatIsAdded()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, teamId);
        QFETCH(QString, keyId);
        QFETCH(QString, issuerId);
        QFETCH(QStringList, fields);
        const auto response = QCoro::waitFor(
            AppleServices::developerAccountAdd(keyFile(key), issuerId, keyId, "", teamId));
        QVERIFY(response.hasError);
        QCOMPARE(response.errors.keys(), fields);
    }

    void theServiceChecksWhatIsRegistered_data()
    {
        QTest::addColumn<QString>("bundleId");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("ownAccount");
        QTest::addColumn<QString>("field");
        QTest::newRow("not reverse-DNS") << "my app" << true << true << "bundle_id";
        QTest::newRow("duplicate") << "com.quorix.demo" << true << true << "bundle_id";
        QTest::newRow("foreign account") << "com.quorix.other" << true << false << "account";
        QTest::newRow("unknown at Apple")
            << "com.quorix.unknown" << false << true << "non_field_errors";
    }

    void theServiceChecksWhatIsRegistered()
    {
        QFETCH(QString, bundleId);
        QFETCH(bool, create);
        QFETCH(bool, ownAccount);
        QFETCH(QString, field);
        const auto accounts = QCoro::waitFor(AppleServices::getDeveloperAccountList());
        QVERIFY(!accounts.hasError);
        const QString account =
            ownAccount ? accounts.data->first().key : QStringLiteral("someone-elses");
        const auto response = QCoro::waitFor(
            create ? ApplicationServices::createApplication(bundleId, account, "App")
                   : ApplicationServices::importApplication(bundleId, account, "App"));
        QVERIFY(response.hasError);
        QCOMPARE(response.errors.keys(), QStringList{field});
    }

    void buildNumberIsNullWithoutPublicationBuild()
    {
        const auto applications = QCoro::waitFor(ApplicationServices::getApplicationList());
        QVERIFY(!applications.hasError);
        const auto number = QCoro::waitFor(
            ApplicationServices::getApplicationBuildNumber(applications.data->first().key));
        QVERIFY(!number.hasError);
        QVERIFY(!number.data->has_value());
        QVERIFY(QCoro::waitFor(ApplicationServices::getApplicationBuildNumber("absent")).hasError);
    }
};

QTEST_GUILESS_MAIN(TestAppleLists)
#include "tst_apple_lists.moc"
