/*
 * Drives one running app through its widgets and checks the result in the widgets, the providers
 * and the fake platform. The service, the app and the signed-in session are set up once and
 * shared, so the test functions build on each other in declaration order: the key test counts on
 * an empty list and leaves it empty again. Requests finish asynchronously, which is why checks
 * that depend on the service wait with QTRY macros, while purely local effects are compared at
 * once.
 */
#include "app.h"
#include "app_fixture.h"
#include "builds/models/editor_choice.h"
#include "commons/controls/custom_paginated_data_table.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/scroll_into_view.h"
#include "commons/controls/text_form_input.h"
#include "commons/controls/toast_notification.h"
#include "commons/http/api_request.h"
#include "local_service_process.h"
#include "locator.h"
#include "main/home_view.h"
#include "profile/provider/profile_provider.h"
#include "profile/view_models/generate_api_key_view_model.h"
#include "profile/views/profile_detail_view.h"
#include "router.h"
#include "screenshot.h"
#include "service_sign_in.h"
#include "shared_providers.h"
#include "styles/theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QtTest>

// The profile screen of a signed-in user against a local service: the user
// card, the API keys generated, copied and deleted through the dialogs, and
// the editor that opens the files of failed builds.
class TestProfileScreen : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    // Must stay above platform, which is bound to a member of it during construction.
    AppFixture fixture;
    FakePlatform& platform = fixture.platform;

    // Looked up afresh on each call, and null until the route has built the screen.
    ProfileDetailView* screen() { return fixture.app->findChild<ProfileDetailView*>(); }
    template <class T = QWidget> T* find(const QString& name)
    {
        // Delivers pending layout requests first, so that a widget just added has its geometry
        // before a click is aimed at its centre. A missing name gives null, which lets callers use
        // the lookup as a condition.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return fixture.app->findChild<T*>(name);
    }
    DefaultModal* openModal()
    {
        // Hidden dialogs are skipped, as a closed one can stay in the object tree until it is
        // deleted.
        for (DefaultModal* modal : fixture.app->findChildren<DefaultModal*>()) {
            if (modal->isVisible())
                return modal;
        }
        return nullptr;
    }
    void click(QWidget* widget)
    {
        // A null widget is recorded as a failure and ends this helper, not the calling test
        // function.
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    ProfileProvider& profile() { return locator().get<SharedProviders>()->get<ProfileProvider>(); }
    // The root view shows toasts itself, over the screens.
    bool toastShown(const QString& title)
    {
        const auto toasts = fixture.app->findChildren<ToastNotification*>();
        return std::any_of(toasts.begin(), toasts.end(),
                           [&](ToastNotification* toast) { return toast->title() == title; });
    }
    // Empty when no dialog is open, so a comparison fails with a readable message instead of
    // dereferencing null.
    QString modalTitle()
    {
        DefaultModal* modal = openModal();
        return modal ? modal->findChild<QLabel*>("DefaultModalTitle")->text() : QString();
    }

private slots:
    void initTestCase()
    {
        // The service comes first because its address is known only once it runs, and the address
        // goes into the environment before the app starts.
        QVERIFY(service.start());
        qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
        applyDarkTheme(*qApp);
        fixture.start(AppFixture::Splash::quiet, {1280, 860});
        QVERIFY(signInAtService(locator().get<SharedProviders>()->userProvider(),
                                "demo@quorix.local", "demo-password"));
        locator().get<AppRouter>()->navigate(HomeRoute({ProfileHomeRoute()}));
        QTRY_VERIFY(screen());
    }

    void cleanupTestCase() { fixture.stop(); }

    void showsTheUserAndAnEmptyList()
    {
        QCOMPARE(find<QLabel>("userInfoUsername")->text(), "demo");
        QCOMPARE(find<QLabel>("userInfoEmail")->text(), "Email: demo@quorix.local");
        QCOMPARE(find<QLabel>("userInfoPlan")->text(), "Plan: free");
        QTRY_VERIFY(find<QLabel>("ApiKeysListEmpty"));
        QCOMPARE(find<QLabel>("ApiKeysListEmpty")->text(), "You don't have any API key yet.");
    }

    void failedListOffersToTryAgain()
    {
        // Arms a single failure: the fetch below uses up the 503, so the retry click reaches a
        // working service again. waitFor() keeps the event loop running until the reply is in.
        const auto armed = QCoro::waitFor(
            APIRequest::post(QStringLiteral("local-service/fail-next/"),
                             {{"status", 503}, {"path", "/api/v1/apikeys/"}}, false));
        QVERIFY(!armed.hasError);
        QCoro::waitFor(profile().fetchApiKeys());
        QTRY_VERIFY(find("ApiKeysListError"));
        click(find("ApiKeysListRetry"));
        QTRY_VERIFY(find<QLabel>("ApiKeysListEmpty"));
        QVERIFY(!find("ApiKeysListError"));
    }

    // A preset is kept at once; the user's own command line once it can be
    // used, its problem shown when the user leaves it.
    void editorChoice()
    {
        auto* editor = find<DropdownMenuLabelVertical>("profileEditorDropdown");
        QVERIFY(editor);
        QCOMPARE(editor->menu()->accessibleName(), QStringLiteral("Open files in"));
        QVERIFY(!find("profileEditorCommand")->isVisibleTo(screen()));
        // Picks an entry by its exact label and emits clicked() itself, so no row position in the
        // popup is needed. The count check catches a label that is missing or appears twice.
        const auto choose = [editor](const QString& label) {
            editor->openMenu();
            QAbstractItemModel* options = editor->menu()->model();
            const QModelIndexList items =
                options->match(options->index(0, 0), Qt::DisplayRole, label, -1, Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            emit editor->menu()->clicked(items.first());
        };
        choose(QStringLiteral("Android Studio"));
        QCOMPARE(EditorChoice::load(*platform.preferences).commandLine(),
                 QStringLiteral("studio --line {line} {file}"));

        choose(QStringLiteral("Another editor (command line)"));
        auto* command = find("profileEditorCommand")->findChild<TextFormInput*>();
        QVERIFY(command->isVisibleTo(screen()));
        QCOMPARE(command->lineEdit()->accessibleName(), QStringLiteral("Command line"));
        QTest::keyClicks(command->lineEdit(), QStringLiteral("gedit +{line}"));
        QVERIFY(!command->errorMessage());
        // Typing alone neither presses Enter nor moves the focus, so the signal that ends the
        // editing is sent by hand.
        emit command->lineEdit()->editingFinished();
        QCOMPARE(command->errorMessage(), QStringLiteral("Put {file} where the file goes"));
        // The unusable command is not stored; the preset chosen before stays in force.
        QCOMPARE(EditorChoice::load(*platform.preferences).preset,
                 EditorChoice::Preset::androidStudio);
        // Continues the text already in the field, giving "gedit +{line} {file}".
        QTest::keyClicks(command->lineEdit(), QStringLiteral(" {file}"));
        emit command->lineEdit()->editingFinished();
        QVERIFY(!command->errorMessage());
        QCOMPARE(EditorChoice::load(*platform.preferences).commandLine(),
                 QStringLiteral("gedit +{line} {file}"));
        scrollIntoView(find("EditorSettingsCard"));
        saveScreenshot(fixture.app, "profile-editor");
    }

    void generateCopyAndDeleteAKey()
    {
        click(find("profileGenerateApiKeyButton"));
        QCOMPARE(modalTitle(), "Generate a new API key ?");
        // A click beside the dialog does not close it.
        QTest::mouseClick(openModal(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(openModal());
        click(openModal()->findChild<QAbstractButton*>("DefaultModalConfirm"));
        QTRY_COMPARE(modalTitle(), "API key generated");
        QVERIFY(!openModal()->findChild<QAbstractButton*>("DefaultModalCancel"));
        // Copied out now, because the label is destroyed together with the dialog.
        const QString key = openModal()->findChild<QLabel*>("generatedApiKey")->text();
        QVERIFY(key.size() >= 32);
        QTRY_VERIFY(find("ApiKeysTableData"));
        // The list knows a key only by its first 8 characters; the dialog is where the full key is
        // read.
        QCOMPARE(profile().apiKeys(), QStringList{key.left(8)});
        saveScreenshot(fixture.app, "profile-generated-key");

        click(openModal()->findChild<QAbstractButton*>("copyApiKeyButton"));
        QCOMPARE(platform.clipboard->content, key);
        QVERIFY(toastShown("API key copied"));

        click(openModal()->findChild<QAbstractButton*>("DefaultModalConfirm"));
        QTRY_VERIFY(!openModal());
        // Being hidden is not enough: the label and the view model must be gone, so that the full
        // key does not outlive the dialog.
        QTRY_VERIFY(fixture.app->findChildren<QLabel*>("generatedApiKey").isEmpty());
        QVERIFY(!fixture.app->findChild<GenerateApiKeyViewModel*>());

        // Delete buttons are named after the same 8-character prefix.
        click(find<QAbstractButton>("apiKeyDelete_" + key.left(8)));
        QCOMPARE(modalTitle(), "Delete API Key");
        QCOMPARE(openModal()->findChild<QLabel*>("DefaultModalContent")->text(),
                 "Are you sure to delete the API key " + key.left(8) + " ?");
        click(openModal()->findChild<QAbstractButton*>("DefaultModalConfirm"));
        QTRY_VERIFY(!openModal());
        QTRY_VERIFY(find<QLabel>("ApiKeysListEmpty"));
        QVERIFY(toastShown("Api Key " + key.left(8) + " removed"));
    }
};

QTEST_MAIN(TestProfileScreen)
#include "tst_profile_screen.moc"
