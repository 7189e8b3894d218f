#include "app.h"
#include "app_fixture.h"
#include "builds/provider/build_provider.h"
#include "commons/controls/custom_navigation_rail.h"
#include "commons/controls/custom_navigation_rail_item.h"
#include "commons/controls/custom_radio.h"
#include "commons/controls/multiple_choices_question.h"
#include "commons/controls/tab_controller.h"
#include "commons/controls/text_form_input.h"
#include "local_service_process.h"
#include "locator.h"
#include "main.h"
#include "main/home_view.h"
#include "router.h"
#include "shared_providers.h"
#include "styles/theme.h"
#include "user/services/token_manager.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

// A newcomer's first minutes, through the real screens and a local service:
// splash, sign-up, the questionnaire, the home frame, logout, and sign-in again.
class TestAccountWalk : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    AppFixture fixture;
    FakePlatform& platform = fixture.platform;

    QWidget* screen() { return locator().get<AppRouter>()->root()->currentScreen(); }
    QString screenName()
    {
        QWidget* current = screen();
        return current ? current->objectName() : QString();
    }
    void type(const QString& input, const QString& text)
    {
        QTest::keyClicks(screen()->findChild<TextFormInput*>(input)->lineEdit(), text);
    }
    void click(const QString& name)
    {
        // A screen shown since the event loop last ran is not laid out yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto* button = screen()->findChild<QAbstractButton*>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void expectHomeOnBuilds()
    {
        QTRY_COMPARE(screenName(), QStringLiteral("HomeView"));
        auto* home = qobject_cast<HomeView*>(screen());
        QCOMPARE(home->tabs()->activeIndex(), 1);
        QVERIFY(home->rail()->entry(1)->isSelected());
        // The builds the home screen asked for have come, so that no request
        // is still under way when the test ends.
        QTRY_VERIFY(!locator().get<SharedProviders>()->get<BuildProvider>().loading());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start());
        qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
        applyDarkTheme(*qApp);
        fixture.start(AppFixture::Splash::real, {1280, 860});
    }

    void cleanupTestCase() { fixture.stop(); }

    void signUpAnswerLogOutAndSignInAgain()
    {
        QVERIFY(platform.secureStorage->items.isEmpty());
        QTRY_COMPARE(screenName(), QStringLiteral("LoginView"));

        click("loginSignUpLink");
        QCOMPARE(screenName(), QStringLiteral("RegisterView"));
        type("registerUsernameInput", "newcomer");
        type("registerEmailInput", "Newcomer@Quorix.Local");
        type("registerPasswordInput", "a long password");
        type("registerPasswordConfirmInput", "a long password");
        click("registerButton");
        QTRY_COMPARE(screenName(), QStringLiteral("OnboardingFormView"));

        QTRY_COMPARE(screen()->findChildren<MultipleChoicesQuestion*>().size(), 3);
        for (MultipleChoicesQuestion* question : screen()->findChildren<MultipleChoicesQuestion*>())
            QTest::mouseClick(question->radios().last(), Qt::LeftButton);
        click("onboardingSubmitButton");
        expectHomeOnBuilds();
        QVERIFY(platform.secureStorage->items.contains(TokenManager::storageKey));

        StackRouter* root = locator().get<AppRouter>()->root();
        std::vector<std::vector<RouteId>> stacks;
        connect(root, &StackRouter::stackChanged, this, [&] { stacks.push_back(root->stack()); });
        QTest::mouseClick(screen()->findChild<CustomNavigationRailItem*>("railLogout"),
                          Qt::LeftButton);
        QTRY_COMPARE(screenName(), QStringLiteral("LoginView"));
        disconnect(root, &StackRouter::stackChanged, this, nullptr);
        const std::vector<std::vector<RouteId>> expected{{RouteId::splash}, {RouteId::login}};
        QCOMPARE(stacks, expected);
        QVERIFY(!platform.secureStorage->items.contains(TokenManager::storageKey));

        type("loginEmailInput", "newcomer@quorix.local");
        type("loginPasswordInput", "a long password");
        QTest::keyClick(screen()->findChild<TextFormInput*>("loginPasswordInput")->lineEdit(),
                        Qt::Key_Return);
        expectHomeOnBuilds();
        QVERIFY(platform.secureStorage->items.contains(TokenManager::storageKey));
    }
};

QTEST_MAIN(TestAccountWalk)
#include "tst_account_walk.moc"
