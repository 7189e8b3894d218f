#include "app.h"
#include "app_fixture.h"
#include "apple_development/provider/applications_provider.h"
#include "builds/view_models/builds_view_model.h"
#include "builds/views/builds_view.h"
#include "commons/controls/text_form_input.h"
#include "commons/forms/dropdown_options_model.h"
#include "local_service_process.h"
#include "locator.h"
#include "router.h"
#include "section_screens.h"
#include "shared_providers.h"
#include "test_files.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

// A session the service stops renewing, with the start-build form filled in:
// the sign-in screen says so with the e-mail address filled in; the same
// account signing in again finds the form as it left it, another account a
// fresh home.
class TestSessionEnd : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    AppFixture fixture;
    QTemporaryDir dir;

    QWidget* rootScreen() { return locator().get<AppRouter>()->root()->currentScreen(); }
    QString rootScreenName() { return rootScreen() ? rootScreen()->objectName() : QString(); }
    BuildsView* startForm()
    {
        return qobject_cast<BuildsView*>(sectionScreen(RouteId::buildsHome));
    }
    TextFormInput* loginInput(const QString& name)
    {
        return findOnScreen<TextFormInput>(rootScreen(), name);
    }

    // Waits for the session to end (the service renews no token), then checks
    // what the sign-in screen shows and signs in.
    void signInAgainAs(const QString& email, const QString& password)
    {
        QTRY_COMPARE_WITH_TIMEOUT(rootScreenName(), QStringLiteral("LoginView"), 30000);
        auto* message = findOnScreen<QLabel>(rootScreen(), "loginSessionEndedMessage");
        QVERIFY(message && message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("Your session has ended. Sign in again."));
        QCOMPARE(loginInput("loginEmailInput")->text(), QStringLiteral("demo@quorix.local"));
        QTRY_COMPARE(fixture.app->focusWidget(), loginInput("loginPasswordInput")->lineEdit());

        loginInput("loginEmailInput")->setText(email);
        QTest::keyClicks(loginInput("loginPasswordInput")->lineEdit(), password);
        QTest::keyClick(loginInput("loginPasswordInput")->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(rootScreenName(), QStringLiteral("HomeView"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Tokens live 20 s and are never renewed: each session ends about 10 s
        // after its sign-in, when the first renewal is refused.
        QVERIFY(fixture.startSignedIn(
            service, {"--seed", "demo", "--token-lifetime", "20", "--refresh-window", "0"},
            {1280, 1000}));
    }

    void cleanupTestCase() { fixture.stop(); }

    void theSameAccountReturnsToItsFormAnotherStartsAfresh()
    {
        locator().get<AppRouter>()->navigate(BuildsRoute());
        QTRY_VERIFY(startForm() && startForm()->viewModel()->flutterVersions());
        const QString folder = dir.filePath("app");
        writeTestFile(folder + "/pubspec.yaml", "name: app\nversion: 1.4.0+7\n");
        fixture.platform.fileDialogs->nextChoices.enqueue(folder);
        QTest::mouseClick(findOnScreen<TextFormInput>(startForm(), "buildsFolderInput")
                              ->findChild<QAbstractButton*>("FilePickerButton"),
                          Qt::LeftButton);
        QTRY_COMPARE(startForm()->viewModel()->folderPath(), folder);
        chooseOnScreen(startForm(), "buildsBuildTypeDropdown", "Development");
        QTRY_VERIFY(startForm()->viewModel()->applicationOptions->rowCount() > 0);
        const QString application = startForm()->viewModel()->applicationOptions->labelAt(0);
        chooseOnScreen(startForm(), "buildsApplicationDropdown", application);
        findOnScreen<TextFormInput>(startForm(), "buildsFlavorInput")->setText("prod");
        const QPointer<BuildsView> form = startForm();
        const BuildsViewModel* settings = form->viewModel();
        const QString buildType = settings->selectedBuildType();
        const QString key = settings->selectedApplication()->key;

        signInAgainAs("demo@quorix.local", "demo-password");
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(startForm(), form.data());
        QCOMPARE(settings->folderPath(), folder);
        QCOMPARE(settings->selectedBuildType(), buildType);
        QCOMPARE(findOnScreen<TextFormInput>(startForm(), "buildsFlavorInput")->text(), "prod");
        // The lists fetched anew for the session keep the chosen application.
        QTRY_VERIFY(!locator().get<SharedProviders>()->get<ApplicationsProvider>().loading());
        QVERIFY(settings->selectedApplication());
        QCOMPARE(settings->selectedApplication()->key, key);

        signInAgainAs("alice@quorix.local", "alice-password");
        QTRY_VERIFY(!form);
        QVERIFY(!startForm());
    }
};

QTEST_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
