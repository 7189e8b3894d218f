#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "apple_development/services/apple_services.h"
#include "apple_development/services/application_services.h"
#include "apple_development/view_models/apple_add_view_model.h"
#include "apple_development/view_models/applications_form_view_model.h"
#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "l10n/l10n.h"
#include "local_service_process.h"
#include "locator.h"
#include "shared_providers.h"
#include "user/services/token_manager.h"

#include <QJsonDocument>
#include <QJsonObject>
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

    // The requests of the method to the path that the service has answered.
    int requestsTo(const QString& method, const QString& path) const
    {
        QFile log(dir_.filePath(QStringLiteral("requests.log")));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        int count = 0;
        for (const QByteArray& line : log.readAll().split('\n')) {
            const QJsonObject request = QJsonDocument::fromJson(line).object();
            count += request.value("method") == method && request.value("path") == path;
        }
        return count;
    }

    // Signed in, with the shared lists fetched.
    void signInAndWaitForTheLists()
    {
        signIn();
        auto& applications = providers_->get<ApplicationsProvider>();
        QTRY_VERIFY(applications.hasApplications() && !applications.loading());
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
        QVERIFY(service_.start({"--seed", "demo", "--unknown-bundle-id", "com.quorix.unknown",
                                "--log-requests", dir_.filePath(QStringLiteral("requests.log"))}));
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

    // The add-account form's own checks: every input but the name is needed,
    // and a missing one stops the submit before any request. Identifiers that
    // pass go to the service, which judges their form.
    void addAccountChecksBeforeSending_data()
    {
        QTest::addColumn<QString>("teamId");
        QTest::addColumn<QString>("keyId");
        QTest::addColumn<QString>("issuerId");
        QTest::addColumn<bool>("keyChosen");
        QTest::addColumn<QStringList>("expected");
        const L10n l;
        QTest::newRow("no team ID") << ""
                                    << "KEY1234567" << issuer << true
                                    << QStringList{l.appleAddFormTeamIdValidator(), "", "", ""};
        QTest::newRow("no key ID")
            << "A1B2C3D4E5"
            << "" << issuer << true << QStringList{"", l.appleAddFormKeyIdValidator(), "", ""};
        QTest::newRow("no issuer ID")
            << "A1B2C3D4E5"
            << "KEY1234567"
            << "" << true << QStringList{"", "", l.appleAddFormIssuerIdValidator(), ""};
        QTest::newRow("no key file")
            << "A1B2C3D4E5"
            << "KEY1234567" << issuer << false
            << QStringList{"", "", "", l.appleAddFormPrivateKeyPathValidator()};
        QTest::newRow("checks pass") << "a1b2c3d4e5"
                                     << "KEY123" << issuer << true << QStringList{"", "", "", ""};
    }
    void addAccountChecksBeforeSending()
    {
        QFETCH(QString, teamId);
        QFETCH(QString, keyId);
        QFETCH(QString, issuerId);
        QFETCH(bool, keyChosen);
        QFETCH(QStringList, expected);
        signInAndWaitForTheLists();
        AppleAddViewModel form(providers_->get<AppleProvider>());
        form.teamId->setText(teamId);
        form.keyId->setText(keyId);
        form.issuerId->setText(issuerId);
        if (keyChosen) {
            platform_.fileDialogs->nextChoices.enqueue(keyFile(pem));
            QCoro::waitFor(form.pickPrivateKeyPathFile());
        }
        const QString path = QStringLiteral("/api/v1/developer-accounts/");
        const int sent = requestsTo("POST", path);
        QCoro::waitFor(form.addAppleDevAccount([] { QFAIL("must not succeed"); }));

        QStringList shown;
        for (TextEditingController* input :
             {form.teamId, form.keyId, form.issuerId, form.privateKeyPath})
            shown << form.checks->error(input).value_or("");
        QCOMPARE(shown, expected);
        QCOMPARE(form.checks->error(form.name), std::nullopt);
        const bool passed = shown.join("").isEmpty();
        QCOMPARE(requestsTo("POST", path), sent + (passed ? 1 : 0));
        QCOMPARE(form.errors().has_value(), passed);
        QVERIFY(!form.loading());
    }

    // The application forms' own checks: a name and a bundle ID are needed,
    // and so is an account; a missing one stops the submit before any request.
    void applicationFormsCheckBeforeSending_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bundleId");
        QTest::addColumn<bool>("accountChosen");
        QTest::addColumn<QStringList>("expected");
        const L10n l;
        QTest::newRow("create without name")
            << true << ""
            << "com.quorix.checked" << true
            << QStringList{l.applicationsCreateFormNameValidator(), "", ""};
        QTest::newRow("create without bundle ID")
            << true << "Checked"
            << "" << true << QStringList{"", l.applicationsCreateFormBundleIdValidator(), ""};
        QTest::newRow("create without account")
            << true << "Checked"
            << "com.quorix.checked" << false
            << QStringList{"", "", l.applicationsCreateFormDeveloperAccountValidator()};
        QTest::newRow("import without anything")
            << false << ""
            << "" << false
            << QStringList{l.applicationsImportFormNameValidator(),
                           l.applicationsImportFormBundleIdValidator(),
                           l.applicationsImportFormDeveloperAccountValidator()};
        QTest::newRow("checks pass") << true << "Checked"
                                     << "not reverse DNS" << true << QStringList{"", "", ""};
    }
    void applicationFormsCheckBeforeSending()
    {
        QFETCH(bool, create);
        QFETCH(QString, name);
        QFETCH(QString, bundleId);
        QFETCH(bool, accountChosen);
        QFETCH(QStringList, expected);
        signInAndWaitForTheLists();
        auto& accounts = providers_->get<AppleProvider>();
        auto& applications = providers_->get<ApplicationsProvider>();
        std::unique_ptr<ApplicationsFormViewModel> form;
        if (create)
            form = std::make_unique<ApplicationsCreateViewModel>(accounts, applications);
        else
            form = std::make_unique<ApplicationsImportViewModel>(accounts, applications);
        form->name->setText(name);
        form->bundleId->setText(bundleId);
        if (accountChosen)
            form->setSelectedDeveloperAccount(accounts.developerAccounts()->first());
        const QString path = QStringLiteral("/api/v1/applications/");
        const int sent = requestsTo("POST", path);
        const auto failed = [] { QFAIL("must not succeed"); };
        if (create)
            QCoro::waitFor(
                static_cast<ApplicationsCreateViewModel&>(*form).createApplication(failed));
        else
            QCoro::waitFor(
                static_cast<ApplicationsImportViewModel&>(*form).importApplication(failed));

        const auto& errors = form->errors();
        const QStringList shown{form->checks->error(form->name).value_or(""),
                                form->checks->error(form->bundleId).value_or(""),
                                errors ? errors->account.value_or("") : ""};
        QCOMPARE(shown, expected);
        const bool passed = shown.join("").isEmpty();
        QCOMPARE(requestsTo("POST", path), sent + (passed ? 1 : 0));
        if (passed)
            QVERIFY(errors && errors->bundleId);
        QVERIFY(!form->loading());
    }
};

QTEST_GUILESS_MAIN(TestAppleLists)
#include "tst_apple_lists.moc"
