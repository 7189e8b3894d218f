#include "app.h"
#include "app_fixture.h"
#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "apple_development/services/application_services.h"
#include "apple_development/view_models/applications_form_view_model.h"
#include "apple_development/views/applications_form.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/link_line.h"
#include "commons/controls/list_state_area.h"
#include "commons/controls/text_form_input.h"
#include "commons/controls/toast_notification.h"
#include "commons/http/api_request.h"
#include "l10n/l10n.h"
#include "local_service_process.h"
#include "locator.h"
#include "router.h"
#include "screenshot.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "table_texts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray pem = "-----BEGIN PRIVATE KEY-----\n"
                       "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg\n"
                       "-----END PRIVATE KEY-----\n";

} // namespace

// The Apple and Applications sections against a local service, offscreen:
// a user without accounts adds one through the form, creates an application
// for it and deletes it again; the no-account offer and the failure lines.
class TestAppleScreens : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    AppFixture fixture;
    FakePlatform& platform = fixture.platform;
    QTemporaryDir dir;

    AppRouter* router() { return locator().get<AppRouter>().get(); }
    QString appleScreen()
    {
        QWidget* screen = sectionScreen(RouteId::appleHome);
        return screen ? screen->objectName() : QString();
    }
    QString applicationsScreen()
    {
        QWidget* screen = sectionScreen(RouteId::applicationsHome);
        return screen ? screen->objectName() : QString();
    }
    template <class T = QWidget> T* find(RouteId section, const QString& name)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget* screen = sectionScreen(section);
        return screen ? screen->findChild<T*>(name) : nullptr;
    }
    void type(RouteId section, const QString& input, const QString& text)
    {
        auto* field = find<TextFormInput>(section, input);
        QVERIFY2(field, qPrintable(input));
        field->lineEdit()->clear();
        emit field->lineEdit()->textEdited({});
        QTest::keyClicks(field->lineEdit(), text);
    }
    void click(RouteId section, const QString& name)
    {
        auto* button = find<QAbstractButton>(section, name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString error(RouteId section, const QString& input)
    {
        auto* field = find<TextFormInput>(section, input);
        return field ? field->errorMessage().value_or(QString()) : QStringLiteral("<no input>");
    }
    ListStateArea::State state(RouteId section, const QString& name)
    {
        return find<ListStateArea>(section, name)->state();
    }
    // A picture for the gallery once the section has faded in.
    void shot(const char* name)
    {
        if (!qEnvironmentVariableIsSet("QUORIX_SCREENSHOT_DIR"))
            return;
        QTest::qWait(400);
        QVERIFY(saveScreenshot(fixture.app, name));
    }
    bool toastShown(const QString& title)
    {
        const auto toasts = fixture.app->findChildren<ToastNotification*>();
        return std::any_of(toasts.begin(), toasts.end(),
                           [&](ToastNotification* toast) { return toast->title() == title; });
    }
    DefaultModal* modal() { return fixture.app->findChild<DefaultModal*>(); }
    QStringList cellTexts(RouteId section, const QString& table)
    {
        return areaTexts(find(section, table));
    }
    QString keyFile(const QByteArray& content)
    {
        const QString path = dir.filePath(QStringLiteral("AuthKey_ABCDE12345.p8"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }
    // The form's drop-down, built anew whenever the account list changes.
    DropdownMenuLabelVertical* dropdown()
    {
        return find<DropdownMenuLabelVertical>(RouteId::applicationsHome,
                                               "applicationsDeveloperAccountDropdown");
    }
    QString dropdownError() { return dropdown()->findChild<QLabel*>("DropdownError")->text(); }
    AppleProvider& accounts() { return locator().get<SharedProviders>()->get<AppleProvider>(); }

private slots:
    void initTestCase() { QVERIFY(fixture.startSignedIn(service, {}, {1280, 900})); }

    void cleanupTestCase() { fixture.stop(); }

    void withoutAccountsTheFormOffersOnceToAddOne()
    {
        router()->navigate(ApplicationsCreateRoute());
        QTRY_COMPARE(applicationsScreen(), QStringLiteral("ApplicationsCreateView"));
        QTRY_VERIFY(accounts().developerAccounts() && !accounts().loading());
        QTRY_VERIFY(modal());
        QVERIFY(!dropdown()->isEnabled());
        QCOMPARE(dropdownError(), L10n().applicationsNoDeveloperAccountContent());

        // More layouts while the list is still empty open no second dialog.
        QCoro::waitFor(accounts().fetchDeveloperAccounts());
        QTest::qWait(20);
        QCOMPARE(fixture.app->findChildren<DefaultModal*>().size(), 1);

        QTest::mouseClick(modal()->findChild<QAbstractButton*>("DefaultModalCancel"),
                          Qt::LeftButton);
        QTRY_VERIFY(!modal());
        type(RouteId::applicationsHome, "applicationsNameInput", "App");
        type(RouteId::applicationsHome, "applicationsBundleIdInput", "com.quorix.app");
        click(RouteId::applicationsHome, "applicationsSubmitButton");
        QTRY_COMPARE(dropdownError(), L10n().applicationsCreateFormDeveloperAccountValidator());
        QVERIFY(!modal());
    }

    void addAnAccountCreateAnApplicationAndDeleteIt()
    {
        router()->navigate(AppleListRoute());
        QTRY_COMPARE(appleScreen(), QStringLiteral("AppleListView"));
        QTRY_COMPARE(state(RouteId::appleHome, "appleListState"), ListStateArea::State::empty);

        click(RouteId::appleHome, "appleListAddButton");
        QTRY_COMPARE(appleScreen(), QStringLiteral("AppleAddView"));
        click(RouteId::appleHome, "appleAddButton");
        QCOMPARE(error(RouteId::appleHome, "appleAddTeamIdInput"),
                 L10n().appleAddFormTeamIdValidator());
        QCOMPARE(error(RouteId::appleHome, "appleAddPrivateKeyPathInput"),
                 L10n().appleAddFormPrivateKeyPathValidator());
        QCOMPARE(error(RouteId::appleHome, "appleAddNameInput"), QString());

        platform.fileDialogs->nextChoices.enqueue(keyFile(pem));
        click(RouteId::appleHome, "FilePickerButton");
        QTRY_COMPARE(find<TextFormInput>(RouteId::appleHome, "appleAddPrivateKeyPathInput")->text(),
                     dir.filePath("AuthKey_ABCDE12345.p8"));
        type(RouteId::appleHome, "appleAddTeamIdInput", "team-one");
        type(RouteId::appleHome, "appleAddNameInput", "Main");
        type(RouteId::appleHome, "appleAddKeyIdInput", "ABCDE12345");
        type(RouteId::appleHome, "appleAddIssuerIdInput", "6f1c0e2a-3b4d-4c5e-8f90-a1b2c3d4e5f6");
        click(RouteId::appleHome, "appleAddButton");
        QTRY_VERIFY(!error(RouteId::appleHome, "appleAddTeamIdInput").isEmpty());
        QVERIFY(error(RouteId::appleHome, "appleAddTeamIdInput").contains("10 upper-case"));
        shot("apple-add-field-errors");

        type(RouteId::appleHome, "appleAddTeamIdInput", "TEAM123456");
        QTest::keyClick(
            find<TextFormInput>(RouteId::appleHome, "appleAddIssuerIdInput")->lineEdit(),
            Qt::Key_Return);
        QTRY_COMPARE(appleScreen(), QStringLiteral("AppleListView"));
        QCOMPARE(state(RouteId::appleHome, "appleListState"), ListStateArea::State::none);
        QVERIFY(cellTexts(RouteId::appleHome, "appleListTable").contains("TEAM123456"));
        QVERIFY(cellTexts(RouteId::appleHome, "appleListTable").contains("demo"));
        shot("apple-list");
        const DeveloperAccount account = accounts().developerAccounts()->first();

        router()->navigate(ApplicationsListRoute());
        QTRY_COMPARE(applicationsScreen(), QStringLiteral("ApplicationsListView"));
        QTRY_COMPARE(state(RouteId::applicationsHome, "applicationsListState"),
                     ListStateArea::State::empty);
        find<LinkLine>(RouteId::applicationsHome, "applicationsListEmpty")->activate("import");
        QTRY_COMPARE(applicationsScreen(), QStringLiteral("ApplicationsImportView"));
        QVERIFY(!modal());
        find<LinkLine>(RouteId::applicationsHome, "applicationsSwitchLine")->activate("switch");
        QTRY_COMPARE(applicationsScreen(), QStringLiteral("ApplicationsCreateView"));
        QCOMPARE(locator().get<AppRouter>()->root()->stack().size(), 1u);

        // Typing an account's exact label selects it; one character less does not.
        auto* form = find<ApplicationsForm>(RouteId::applicationsHome, "appCreateForm");
        auto* edit = dropdown()->findChild<QLineEdit*>("DropdownEdit");
        QTest::keyClicks(edit, account.toString());
        QCOMPARE(form->viewModel()->selectedDeveloperAccount()->key, account.key);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QVERIFY(!form->viewModel()->selectedDeveloperAccount());
        QTest::keyClicks(edit, ")");
        QVERIFY(form->viewModel()->selectedDeveloperAccount());

        type(RouteId::applicationsHome, "applicationsNameInput", "Weather");
        type(RouteId::applicationsHome, "applicationsBundleIdInput", "com.quorix.weather");
        shot("applications-create");
        QTest::keyClick(
            find<TextFormInput>(RouteId::applicationsHome, "applicationsBundleIdInput")->lineEdit(),
            Qt::Key_Return);
        QTRY_COMPARE(applicationsScreen(), QStringLiteral("ApplicationsListView"));
        QTRY_COMPARE(state(RouteId::applicationsHome, "applicationsListState"),
                     ListStateArea::State::none);
        const QStringList cells = cellTexts(RouteId::applicationsHome, "applicationsListTable");
        QVERIFY(cells.contains("com.quorix.weather"));
        QVERIFY(cells.contains(account.toString()));
        shot("applications-list");

        click(RouteId::applicationsHome, "deleteButton");
        QTRY_VERIFY(modal());
        QVERIFY(modal()->findChild<QLabel*>("DefaultModalContent")->text().contains("Weather"));
        QTest::mouseClick(modal()->findChild<QAbstractButton*>("DefaultModalConfirm"),
                          Qt::LeftButton);
        QTRY_COMPARE(state(RouteId::applicationsHome, "applicationsListState"),
                     ListStateArea::State::empty);
        QVERIFY(toastShown("Delete completed"));
    }

    void aFailedAccountFetchShowsTheApplicationsFailure()
    {
        const auto armed = QCoro::waitFor(
            APIRequest::post("local-service/fail-next/",
                             {{"status", 500}, {"path", "/api/v1/developer-accounts/"}}, false));
        QVERIFY(!armed.hasError);
        QCoro::waitFor(accounts().fetchDeveloperAccounts());
        QTRY_COMPARE(state(RouteId::applicationsHome, "applicationsListState"),
                     ListStateArea::State::failed);
        QCoro::waitFor(accounts().fetchDeveloperAccounts());
        QTRY_COMPARE(state(RouteId::applicationsHome, "applicationsListState"),
                     ListStateArea::State::empty);
    }

    // What changed elsewhere shows after the refresh control of each section.
    void refreshControlsFetchTheListsAgain()
    {
        router()->navigate(ApplicationsListRoute());
        QTRY_COMPARE(applicationsScreen(), QStringLiteral("ApplicationsListView"));
        QTRY_COMPARE(state(RouteId::applicationsHome, "applicationsListState"),
                     ListStateArea::State::empty);
        auto* refresh =
            find<QAbstractButton>(RouteId::applicationsHome, "applicationsListRefreshButton");
        QVERIFY(refresh && refresh->isVisible());
        QCOMPARE(refresh->accessibleName(), L10n().applicationsListRefreshButtonTooltip());
        QCOMPARE(refresh->focusPolicy(), Qt::StrongFocus);
        const QString account = accounts().developerAccounts()->first().key;
        QVERIFY(!QCoro::waitFor(ApplicationServices::createApplication("com.quorix.elsewhere",
                                                                       account, "Elsewhere"))
                     .hasError);
        QCOMPARE(state(RouteId::applicationsHome, "applicationsListState"),
                 ListStateArea::State::empty);
        click(RouteId::applicationsHome, "applicationsListRefreshButton");
        QTRY_COMPARE(state(RouteId::applicationsHome, "applicationsListState"),
                     ListStateArea::State::none);
        QVERIFY(cellTexts(RouteId::applicationsHome, "applicationsListTable")
                    .contains("com.quorix.elsewhere"));

        router()->navigate(AppleListRoute());
        QTRY_COMPARE(appleScreen(), QStringLiteral("AppleListView"));
        QTRY_COMPARE(state(RouteId::appleHome, "appleListState"), ListStateArea::State::none);
        const auto armed = QCoro::waitFor(
            APIRequest::post("local-service/fail-next/",
                             {{"status", 500}, {"path", "/api/v1/developer-accounts/"}}, false));
        QVERIFY(!armed.hasError);
        click(RouteId::appleHome, "appleListRefreshButton");
        QTRY_COMPARE(state(RouteId::appleHome, "appleListState"), ListStateArea::State::failed);
        click(RouteId::appleHome, "appleListRefreshButton");
        QTRY_COMPARE(state(RouteId::appleHome, "appleListState"), ListStateArea::State::none);
        QVERIFY(cellTexts(RouteId::appleHome, "appleListTable").contains("TEAM123456"));
    }

    void aSubmitWithoutAnswerSaysTheServiceCannotBeReached()
    {
        router()->navigate(ApplicationsCreateRoute());
        QTRY_COMPARE(applicationsScreen(), QStringLiteral("ApplicationsCreateView"));
        auto* form = find<ApplicationsForm>(RouteId::applicationsHome, "appCreateForm");
        form->viewModel()->setSelectedDeveloperAccount(accounts().developerAccounts()->first());
        type(RouteId::applicationsHome, "applicationsNameInput", "Offline");
        type(RouteId::applicationsHome, "applicationsBundleIdInput", "com.quorix.offline");
        QVERIFY(service.stop());
        click(RouteId::applicationsHome, "applicationsSubmitButton");
        auto* detail = find<QLabel>(RouteId::applicationsHome, "applicationsDetail");
        QTRY_VERIFY(!detail->isHidden());
        QCOMPARE(detail->text(), L10n().appleFormServiceUnreachable());
        QCOMPARE(applicationsScreen(), QStringLiteral("ApplicationsCreateView"));
    }
};

QTEST_MAIN(TestAppleScreens)
#include "tst_apple_screens.moc"
