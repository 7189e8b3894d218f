/*
 * Drives the account forms by key presses and mouse clicks, and checks which field shows an error,
 * whether a request went out and which screen is up afterwards. One local service runs for the
 * whole test, while the application is started and stopped around each case. open() shows a screen
 * without running the event loop, so a case can look at the state before any answer from the
 * service; the QTRY macros then run the loop and let the answer in. Many checks rest on that
 * split, so a wait added between a submit and its check can break them.
 */
#include "app.h"
#include "app_fixture.h"
#include "commons/controls/custom_radio.h"
#include "commons/controls/loading_elevated_button.h"
#include "commons/controls/multiple_choices_question.h"
#include "commons/controls/text_form_input.h"
#include "local_service_process.h"
#include "locator.h"
#include "main.h"
#include "router.h"
#include "screenshot.h"
#include "settings.h"
#include "styles/theme.h"
#include "user/services/token_manager.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

// The sign-in, sign-up and onboarding screens, driven through their widgets
// against a local service.
class TestAccountScreens : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    // Declared after the service, so it is destroyed first and the application does not outlast
    // the service it uses.
    AppFixture fixture;
    // A reference into the fixture, so it has to be declared after it.
    FakePlatform& platform = fixture.platform;

    // Asked for on every call and not stored: init() starts the application anew for each case,
    // and a kept pointer could belong to the one before.
    AppRouter* router() { return locator().get<AppRouter>().get(); }
    QWidget* screen() { return router()->root()->currentScreen(); }
    template <class T = QWidget> T* find(const QString& name)
    {
        // Searches the current screen only, so a widget with the same name elsewhere in the window
        // is not picked up. When nothing matches, the warning puts the name and the screen in the
        // log before the null reaches the caller.
        T* widget = screen()->findChild<T*>(name);
        if (!widget)
            qWarning() << "no widget" << name << "on" << screen()->objectName();
        return widget;
    }
    TextFormInput* input(const QString& name) { return find<TextFormInput>(name); }
    QLabel* generalMessage(const QString& name) { return find<QLabel>(name); }

    void open(Route route)
    {
        router()->replace(std::move(route));
        layOut();
    }
    void layOut()
    {
        // Deletes what was handed to deleteLater(). The type has to be named, as
        // sendPostedEvents() leaves deferred deletions alone unless asked for them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Lays the screen out without running the event loop, so nothing the
        // screen asked the service for has been answered yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // Fills the inputs (by typing) and submits with the button or with Enter in
    // the last input.
    void fillAndSubmit(const QList<std::pair<QString, QString>>& fields, const QString& button,
                       bool withEnter)
    {
        // Typing adds to what a field already holds, and an empty text types nothing, so this
        // expects a freshly opened form. The list must not be empty, since Enter goes to its last
        // field.
        for (const auto& [name, text] : fields)
            QTest::keyClicks(input(name)->lineEdit(), text);
        if (withEnter)
            QTest::keyClick(input(fields.last().first)->lineEdit(), Qt::Key_Return);
        else
            QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton);
    }

    // A refused submit that reached the service leaves the button busy until
    // the answer is in; one stopped by the form's checks never makes it wait.
    void expectSubmitOutcome(const QString& button, const QString& idleText, bool sent)
    {
        // Call this straight after the submit. The busy state is compared at once, and if the
        // event loop ran in between, the answer could already have ended it.
        auto* submit = find<QAbstractButton>(button);
        if (sent) {
            QCOMPARE(submit->text(), QStringLiteral("Loading..."));
            QVERIFY(!submit->isEnabled());
            // Runs the event loop for up to five seconds; this is where the answer from the
            // service comes in.
            QTRY_VERIFY(submit->isEnabled());
        }
        QVERIFY(submit->isEnabled());
        QCOMPARE(submit->text(), idleText);
    }

    void signIn()
    {
        // Gets a token from the service and stores it without using the form, for cases that need
        // a session before they open their screen. The token is read only after hasError has been
        // ruled out.
        const auto token =
            QCoro::waitFor(TokenManager::generateNewToken("demo@quorix.local", "demo-password"));
        QVERIFY(!token.hasError);
        QVERIFY(QCoro::waitFor(TokenManager::writeToken(*token.data)));
    }

    QList<MultipleChoicesQuestion*> questions()
    {
        // Empty until the service has sent the questions, so callers wait for the count before
        // they use the list.
        return screen()->findChildren<MultipleChoicesQuestion*>();
    }
    static bool marked(MultipleChoicesQuestion* question)
    {
        // isVisible() is true only while the parents are shown as well, so this works only for a
        // question on display.
        return question->findChild<QLabel*>("QuestionInvalid")->isVisible();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start());
        // Has to be set before the first init(), so that the application starts with the address
        // of this service.
        qputenv("QUORIX_BASE_URL", service.baseUrl().toString().toUtf8());
        applyDarkTheme(*qApp);
    }

    // Qt Test calls this before each data row as well as each plain case, so no typed text or
    // error is carried from one row to the next. cleanup() follows even when a row has failed.
    void init() { fixture.start(AppFixture::Splash::quiet, {1280, 860}); }
    void cleanup() { fixture.stop(); }

    void signInShowsWhyItWasRefused_data()
    {
        // "where" names the widget that must show the message, and "sent" tells whether the submit
        // got past the form's own checks. Only the wrong password does: the other three rows are
        // stopped by an empty or malformed field. The rows also take turns between the button and
        // Enter.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("withEnter");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        QTest::newRow("empty e-mail") << ""
                                      << "secret" << false << "loginEmailInput"
                                      << "Enter an email address" << false;
        QTest::newRow("not an e-mail") << "not-an-email"
                                       << "secret" << true << "loginEmailInput"
                                       << "The email format is invalid" << false;
        QTest::newRow("empty password") << "demo@quorix.local"
                                        << "" << false << "loginPasswordInput"
                                        << "Enter a password" << false;
        QTest::newRow("wrong password") << "demo@quorix.local"
                                        << "wrong-password" << true << "loginGeneralMessage"
                                        << "Unable to log in with provided credentials." << true;
    }
    void signInShowsWhyItWasRefused()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, withEnter);
        QFETCH(QString, where);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        open(LoginRoute());
        fillAndSubmit({{"loginEmailInput", email}, {"loginPasswordInput", password}}, "loginButton",
                      withEnter);
        // Comes before the checks below because it waits for the answer when there is one; until
        // then a refusal by the service is not on screen.
        expectSubmitOutcome("loginButton", "Login", sent);

        // Both inputs are compared in every row, so a message under the wrong field fails too. For
        // "wrong password" the place is loginGeneralMessage, which matches neither name, so both
        // inputs must be without an error.
        for (const QString name : {"loginEmailInput", "loginPasswordInput"})
            QCOMPARE(input(name)->errorMessage(),
                     name == where ? std::optional<QString>(message) : std::nullopt);
        QLabel* general = generalMessage("loginGeneralMessage");
        // The general message must be visible in exactly the row that names it, and hidden when an
        // input carries the error.
        QCOMPARE(general->isVisible(), where == general->objectName());
        if (general->isVisible())
            QCOMPARE(general->text(), message);
        QCOMPARE(screen()->objectName(), QStringLiteral("LoginView"));
    }

    void enterWhileSigningInDoesNothing()
    {
        open(LoginRoute());
        fillAndSubmit({{"loginEmailInput", "demo@quorix.local"}, {"loginPasswordInput", "wrong"}},
                      "loginButton", true);
        // Emptied and submitted again while the first sign-in runs: a second
        // submit would check the form and mark the empty password.
        QLineEdit* password = input("loginPasswordInput")->lineEdit();
        // These keys are delivered without running the event loop, so the first sign-in is still
        // waiting for its answer when Enter comes the second time.
        password->selectAll();
        QTest::keyClick(password, Qt::Key_Backspace);
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(input("loginPasswordInput")->errorMessage(), std::nullopt);
        expectSubmitOutcome("loginButton", "Login", true);
        // Compared again after the answer, in case the second Enter was only held back until the
        // first sign-in had ended.
        QCOMPARE(input("loginPasswordInput")->errorMessage(), std::nullopt);
        // The first sign-in must still be answered as usual: the ignored Enter may not cancel it
        // or hide its refusal.
        QCOMPARE(generalMessage("loginGeneralMessage")->text(),
                 QStringLiteral("Unable to log in with provided credentials."));
    }

    void signUpShowsWhyItWasRefused_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        // A list here, unlike in the sign-in rows, because one message can be expected under two
        // inputs.
        QTest::addColumn<QStringList>("where");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sent");
        const QString passwordInputs = "registerPasswordInput,registerPasswordConfirmInput";
        // The two texts differ in one character, a zero for an "o", and both are long enough, so
        // only the comparison of the two can refuse them.
        QTest::newRow("different confirmation")
            << "new@quorix.local"
            << "long-password"
            << "long-passw0rd" << QStringList{"registerPasswordConfirmInput"}
            << "Passwords do not match" << false;
        // The texts differ here as well, yet the expected message is the one for an empty field,
        // so that check has to win over the comparison.
        QTest::newRow("empty confirmation")
            << "new@quorix.local"
            << "long-password"
            << "" << QStringList{"registerPasswordConfirmInput"} << "Enter a password" << false;
        // Five characters typed twice agree with each other, so the form lets them through and the
        // service refuses them. split(',') turns the joined string into the two input names that
        // must both show its message.
        QTest::newRow("password too short")
            << "new@quorix.local"
            << "short"
            << "short" << passwordInputs.split(',')
            << "This password is too short. It must contain at least 8 characters." << true;
    }
    void signUpShowsWhyItWasRefused()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QStringList, where);
        QFETCH(QString, message);
        QFETCH(bool, sent);
        // The rows share one service, but each is refused and creates no account, so the same
        // username can serve them all.
        open(RegisterRoute());
        fillAndSubmit({{"registerUsernameInput", "newcomer"},
                       {"registerEmailInput", email},
                       {"registerPasswordInput", password},
                       {"registerPasswordConfirmInput", confirmation}},
                      "registerButton", false);
        expectSubmitOutcome("registerButton", "Sign up", sent);

        // All four inputs are compared, so the username and the e-mail must stay free of errors
        // when the passwords are at fault.
        for (const QString name : {"registerUsernameInput", "registerEmailInput",
                                   "registerPasswordInput", "registerPasswordConfirmInput"})
            QCOMPARE(input(name)->errorMessage(),
                     where.contains(name) ? std::optional<QString>(message) : std::nullopt);
        QVERIFY(!generalMessage("registerGeneralMessage")->isVisible());
        QCOMPARE(screen()->objectName(), QStringLiteral("RegisterView"));
    }

    void screensOpenWithTheFocusInTheirFirstInput_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("first");
        // The route travels through the table as an int and is turned back into a RouteId when the
        // screen is opened.
        QTest::newRow("sign-in") << int(RouteId::login) << "loginEmailInput";
        QTest::newRow("sign-up") << int(RouteId::register_) << "registerUsernameInput";
    }
    void screensOpenWithTheFocusInTheirFirstInput()
    {
        QFETCH(int, route);
        QFETCH(QString, first);
        open(Route{RouteId(route), {}, {}});
        // Asks the window, not QApplication: a window knows which of its children was given the
        // focus even while it is not the active one.
        QCOMPARE(fixture.app->focusWidget(), input(first)->lineEdit());
    }

    void linksLeadToTheOtherForm()
    {
        open(LoginRoute());
        QTest::mouseClick(find<QAbstractButton>("loginSignUpLink"), Qt::LeftButton);
        QCOMPARE(screen()->objectName(), QStringLiteral("RegisterView"));
        // Lays out the new screen before the next click, since mouseClick() aims at the middle of
        // the widget and needs it in its final place.
        layOut();
        QTest::mouseClick(find<QAbstractButton>("registerLoginLink"), Qt::LeftButton);
        QCOMPARE(screen()->objectName(), QStringLiteral("LoginView"));
        // One entry shows that the links replace the route. Had they pushed it, the stack would
        // hold three by now.
        QCOMPARE(router()->root()->stack(), std::vector<RouteId>{RouteId::login});
    }

    void webLinksOpenTheirPage_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("sign-in: what is Quorix?") << int(RouteId::login) << "whatIsQuorixButton"
                                                  << "/";
        QTest::newRow("sign-up: what is Quorix?") << int(RouteId::register_) << "whatIsQuorixButton"
                                                  << "/";
        QTest::newRow("password reset") << int(RouteId::login) << "loginPasswordResetLink"
                                        << "/user/password_reset/";
    }
    void webLinksOpenTheirPage()
    {
        QFETCH(int, route);
        QFETCH(QString, button);
        QFETCH(QString, path);
        open(Route{RouteId(route), {}, {}});
        auto* link = find<QAbstractButton>(button);
        if (button == "whatIsQuorixButton")
            QCOMPARE(link->toolTip(), QStringLiteral("What is Quorix?"));

        // The first click meets a platform that cannot open links, and nothing may be passed on to
        // it.
        platform.urlOpener->nextCanOpen = false;
        QTest::mouseClick(link, Qt::LeftButton);
        QVERIFY(platform.urlOpener->opened.isEmpty());

        platform.urlOpener->nextCanOpen = true;
        QTest::mouseClick(link, Qt::LeftButton);
        // The list holds the clicks of both rounds, so a single entry also shows that the first
        // one added nothing. The expected address is the configured base with the path of the row
        // appended.
        QCOMPARE(platform.urlOpener->opened, QList<QUrl>{QUrl(settings().base + path)});
    }

    void onboardingMarksEveryUnansweredQuestion()
    {
        signIn();
        open(OnboardingFormRoute());
        auto* submit = find<LoadingElevatedButton>("onboardingSubmitButton");
        // Holds because open() does not run the event loop: the questions have been asked for but
        // cannot have arrived yet.
        QVERIFY(find("onboardingLoading")->isVisible());
        // Pressed before the questions are in: nothing to check, nothing sent.
        QTest::mouseClick(submit, Qt::LeftButton);
        QVERIFY(!submit->isBusy());

        // Here the event loop runs and the questions come in. Before the second press none may be
        // marked, so the marks found afterwards are due to that press.
        QTRY_COMPARE(questions().size(), 3);
        QVERIFY(!find("onboardingLoading")->isVisible());
        for (MultipleChoicesQuestion* question : questions())
            QVERIFY(!marked(question));

        QTest::mouseClick(submit, Qt::LeftButton);
        for (MultipleChoicesQuestion* question : questions())
            QVERIFY(marked(question));
        // An incomplete form is stopped before anything is sent, so the button must not be waiting
        // for an answer.
        QVERIFY(!submit->isBusy());
        QCOMPARE(screen()->objectName(), QStringLiteral("OnboardingFormView"));
    }

    void screenshots()
    {
        // True for an unset variable and for an empty one, so either way the pictures are skipped.
        if (qEnvironmentVariableIsEmpty("QUORIX_SCREENSHOT_DIR"))
            QSKIP("QUORIX_SCREENSHOT_DIR is not set");
        open(LoginRoute());
        QVERIFY(saveScreenshot(fixture.app, "sign-in"));
        fillAndSubmit({{"loginEmailInput", "demo@quorix.local"}, {"loginPasswordInput", "nope"}},
                      "loginButton", false);
        // This refusal comes from the service, so the picture has to wait for it. The sign-up
        // errors below come from the form's own checks and are there right after the click.
        QTRY_VERIFY(generalMessage("loginGeneralMessage")->isVisible());
        QVERIFY(saveScreenshot(fixture.app, "sign-in-refused"));

        open(RegisterRoute());
        fillAndSubmit({{"registerUsernameInput", ""},
                       {"registerEmailInput", "not-an-email"},
                       {"registerPasswordInput", "short"},
                       {"registerPasswordConfirmInput", "shorter"}},
                      "registerButton", false);
        QVERIFY(saveScreenshot(fixture.app, "sign-up-field-errors"));

        signIn();
        open(OnboardingFormRoute());
        // Has to come before the wait in the next line, which lets the questions in and ends the
        // loading state.
        QVERIFY(saveScreenshot(fixture.app, "onboarding-loading"));
        QTRY_COMPARE(questions().size(), 3);
        // Answers one of the three questions, so the submit marks only the other two and the
        // picture shows both looks.
        QTest::mouseClick(questions().first()->radios().first(), Qt::LeftButton);
        QTest::mouseClick(find("onboardingSubmitButton"), Qt::LeftButton);
        QVERIFY(saveScreenshot(fixture.app, "onboarding"));
    }
};

QTEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
