/*
 * Drives sign-in, sign-up, session restore, logout and onboarding against a local service process,
 * with the platform parts faked, and checks how list objects follow the session. What was sent is
 * read from the service's request log: a marker request closes the stretch of lines that belongs
 * to the current test. Service, log and fake platform are shared by the whole run, so init()
 * clears the token and moves the counting point before each test, and tests that need a session
 * build their own SharedProviders.
 */
#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "l10n/l10n.h"
#include "local_service_process.h"
#include "locator.h"
#include "shared_providers.h"
#include "user/services/token_manager.h"
#include "user/view_models/login_view_model.h"
#include "user/view_models/onboarding_form_view_model.h"
#include "user/view_models/register_view_model.h"
#include "user/view_models/splash_view_model.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A list object of the test's own: counts its update steps and fetches only
// while someone is signed in.
class CountingProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int updates = 0;
    int fetches = 0;
    // The step is counted even when nobody is signed in, the fetch only with a user:
    // listObjectsFollowTheSession expects 1 and 0 after creation, then 2 and 1 once a user is set.
    void updateProviders(UserProvider& session)
    {
        ++updates;
        if (session.isConnected())
            ++fetches;
    }
signals:
    void changed();
};

// Follows CountingProvider as the applications list follows the accounts list.
class FollowingProvider : public QObject {
    Q_OBJECT
public:
    using Follows = CountingProvider;
    using QObject::QObject;
    int updates = 0;
    // Takes both objects it depends on but only counts the call, so the test can tell whether one
    // change led to one step or to several.
    void updateProviders(UserProvider&, CountingProvider&) { ++updates; }
signals:
    void changed();
};

} // namespace

Choice choiceOf(const Answer& answer)
{
    return Choice{answer.id, answer.answer};
}

class TestSession : public QObject {
    Q_OBJECT
private:
    // Declared before service_, so it is destroyed after it and the folder holding the request log
    // outlives the service object.
    QTemporaryDir dir_;
    LocalServiceProcess service_;
    FakePlatform platform_;
    int splashShown_ = 0;

    QString requestLog() const { return dir_.filePath("requests.log"); }
    // Number of log lines already there when counting last restarted; loggedRequests() skips that
    // many.
    qsizetype seenRequests_ = 0;

    QStringList allLoggedRequests() const
    {
        // A log that cannot be opened reads as no requests, so sendMarker() can poll before the
        // file exists. Dropping empty parts keeps the final newline from adding an entry and
        // shifting the count.
        QFile log(requestLog());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The requests the service received since the test began, up to a marker
    // request sent now, so that every earlier line has been written.
    QStringList loggedRequests()
    {
        const QString marker = sendMarker();
        const QStringList lines = allLoggedRequests().mid(seenRequests_);
        // indexOf() with a regular expression must match the whole entry, hence the ".*" on both
        // sides of the marker.
        return lines.mid(0, lines.indexOf(QRegularExpression(".*" + marker + ".*")));
    }

    QString sendMarker()
    {
        // The closing slash keeps markers apart: "marker/1/" is not found inside "marker/12/".
        const QString marker = QStringLiteral("marker/%1/").arg(++markers_);
        // The answer is ignored; the request matters only for the line it leaves in the log.
        QCoro::waitFor(APIRequest::post(marker, {}, false));
        // On failure QTRY_VERIFY runs a plain return, which would not compile in a function
        // returning QString, so it sits in a lambda returning nothing. A timeout is still recorded
        // as a failure of the running test.
        [&] { QTRY_VERIFY(!allLoggedRequests().filter(marker).isEmpty()); }();
        return marker;
    }
    // Sends a marker request and starts counting after it, so that lines of an
    // earlier test written late are not counted.
    void clearLog()
    {
        sendMarker();
        // Read after the marker has shown up, so the count includes the marker itself and the next
        // loggedRequests() starts just behind it.
        seenRequests_ = allLoggedRequests().size();
    }
    // Not reset between tests: they share one log, and a repeated number would match an older
    // line.
    int markers_ = 0;

    std::unique_ptr<SharedProviders> makeProviders()
    {
        return std::make_unique<SharedProviders>([this] { ++splashShown_; });
    }

    // Gets a token from the service and writes it to the storage without going through a
    // UserProvider. The request for it comes after init() has restarted the counting, so a test
    // that calls this must filter the log or call clearLog() again.
    void storeDemoToken()
    {
        const auto token =
            QCoro::waitFor(TokenManager::generateNewToken("demo@quorix.local", "demo-password"));
        QVERIFY(!token.hasError);
        QVERIFY(QCoro::waitFor(TokenManager::writeToken(*token.data)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.start({"--log-requests", requestLog()}));
        // Set once the service has started, because its address is taken from the running process.
        qputenv("QUORIX_BASE_URL", service_.baseUrl().toString().toUtf8());
        platform_.install();
    }

    void init()
    {
        // Cleared before the counting restarts, so a test begins signed out and with an empty
        // request list.
        QCoro::waitFor(TokenManager::clearToken());
        clearLog();
        splashShown_ = 0;
    }

    void restoreWithoutTokenSendsNothing()
    {
        auto providers = makeProviders();
        bool continued = false;
        SplashViewModel splash(providers->userProvider());
        QCoro::waitFor(splash.load([&continued] { continued = true; }));
        // The splash screen must go on without a token too, or a user who is signed out would stay
        // on it.
        QVERIFY(continued);
        QVERIFY(!providers->userProvider().isConnected());
        QVERIFY(loggedRequests().isEmpty());
    }

    void restoreWithRefusedTokenDeletesIt()
    {
        // Put straight into the fake storage, so no sign-in is needed. Once refused, the token
        // must be gone from the storage and from the locator alike.
        platform_.secureStorage->items.insert(TokenManager::storageKey, "{\"token\":\"a.b.c\"}");
        auto providers = makeProviders();
        QCoro::waitFor(providers->userProvider().init());
        QVERIFY(!providers->userProvider().isConnected());
        QVERIFY(!platform_.secureStorage->items.contains(TokenManager::storageKey));
        QVERIFY(!locator().isRegistered<TokenModel>());
    }

    void restoreRenewsTheTokenAndFetchesTheUser()
    {
        storeDemoToken();
        auto providers = makeProviders();
        QCoro::waitFor(providers->userProvider().init());
        QVERIFY(providers->userProvider().isConnected());
        QCOMPARE(providers->userProvider().connectedUser()->username, QStringLiteral("demo"));
        QVERIFY(platform_.secureStorage->items.contains(TokenManager::storageKey));
        // Filtered by path, since the token request made by storeDemoToken() is in the log as
        // well.
        QCOMPARE(loggedRequests().filter("api-token-refresh").size(), 1);
    }

    void signIn_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("nonFieldError");
        // The two rows belong together: blanks and capitals around the address do no harm, while a
        // single leading blank in the password makes the sign-in fail.
        QTest::newRow("trimmed and lower-cased") << "  DEMO@Quorix.Local \t"
                                                 << "demo-password" << true << "";
        QTest::newRow("password sent as typed")
            << "demo@quorix.local"
            << " demo-password" << false << "Unable to log in with provided credentials.";
    }

    void signIn()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        auto providers = makeProviders();
        LoginViewModel login(providers->userProvider());
        login.email->setText(email);
        login.password->setText(password);
        int succeeded = 0;
        QCoro::waitFor(login.onLogin([&succeeded] { ++succeeded; }));
        QTEST(providers->userProvider().isConnected(), "connected");
        // Compared with the same column as the connection: the callback runs exactly once for a
        // good sign-in, and a refused one must not give a count of 1.
        QTEST(succeeded == 1, "connected");
        QVERIFY(!login.loading());
        QFETCH(QString, nonFieldError);
        if (nonFieldError.isEmpty()) {
            QVERIFY(!login.fieldErrors());
            QVERIFY(locator().isRegistered<TokenModel>());
        } else {
            // Refused credentials are reported for the form as a whole, so neither input may carry
            // a message.
            QCOMPARE(login.fieldErrors()->nonFieldErrors, std::optional(nonFieldError));
            QVERIFY(!login.fieldErrors()->email && !login.fieldErrors()->password);
        }
    }

    void aSecondSubmitWhileOneRunsIsIgnored()
    {
        auto providers = makeProviders();
        LoginViewModel login(providers->userProvider());
        login.email->setText("demo@quorix.local");
        login.password->setText("demo-password");
        int succeeded = 0;
        // Not awaited yet: the call runs up to its first wait, which leaves loading() true while
        // the second submit is made. The second one must return without calling its callback or
        // sending a sign-in request.
        auto first = login.onLogin([&succeeded] { ++succeeded; });
        QVERIFY(login.loading());
        QCoro::waitFor(login.onLogin([&succeeded] { ++succeeded; }));
        QCoro::waitFor(first);
        QCOMPARE(succeeded, 1);
        QCOMPARE(loggedRequests().filter("api-token-auth").size(), 1);
    }

    // The sign-in form's own checks: each stops the submit before any request,
    // with its message for its input.
    void invalidFormSendsNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailError");
        QTest::addColumn<QString>("passwordError");
        // Expected messages come from L10n, so the rows hold whatever the wording is.
        const L10n l;
        QTest::newRow("nothing typed")
            << ""
            << "" << l.loginEmailValidation() << l.loginPasswordValidation();
        QTest::newRow("not an address") << "demo"
                                        << "demo-password" << l.errorEmailWrongFormat() << "";
        // Blanks count as something typed, so the message is about the format and not about a
        // missing address.
        QTest::newRow("blanks for an address")
            << "   "
            << "demo-password" << l.errorEmailWrongFormat() << "";
        QTest::newRow("no password") << "demo@quorix.local"
                                     << ""
                                     << "" << l.loginPasswordValidation();
    }
    void invalidFormSendsNothing()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        auto providers = makeProviders();
        LoginViewModel login(providers->userProvider());
        login.email->setText(email);
        login.password->setText(password);
        QCoro::waitFor(login.onLogin([] { QFAIL("must not succeed"); }));
        // The form's own messages are held by checks; fieldErrors() stays empty because nothing
        // was sent.
        QVERIFY(!login.fieldErrors());
        QVERIFY(loggedRequests().isEmpty());
        // An input without a message gives no value, turned here into the empty string that the
        // rows use for it.
        QTEST(login.checks->error(login.email).value_or(""), "emailError");
        QTEST(login.checks->error(login.password).value_or(""), "passwordError");
        QVERIFY(!login.loading());
    }

    // Once an input shows its check's message, the message follows its text;
    // an input without one is left alone until the next submit.
    void aShownMessageFollowsTheText()
    {
        auto providers = makeProviders();
        LoginViewModel login(providers->userProvider());
        // Filled in so that the submit gives a message to the e-mail input alone.
        login.password->setText("demo-password");
        QCoro::waitFor(login.onLogin([] { QFAIL("must not succeed"); }));
        const L10n l;
        QCOMPARE(login.checks->error(login.email), l.loginEmailValidation());
        // Created after the submit, so it counts only what the edits cause. "demo" swaps the
        // missing-address message for the format one (1), "demo@" keeps that message (still 1),
        // and the full address removes it (2).
        QSignalSpy changed(&login, &LoginViewModel::changed);
        login.email->setText("demo");
        QCOMPARE(login.checks->error(login.email), l.errorEmailWrongFormat());
        login.email->setText("demo@");
        QCOMPARE(changed.size(), 1);
        login.email->setText("demo@quorix.local");
        QCOMPARE(login.checks->error(login.email), std::nullopt);
        QCOMPARE(changed.size(), 2);
        // The password had no message, so emptying it shows none and notifies nobody, although a
        // submit would now refuse it.
        login.password->setText("");
        QCOMPARE(login.checks->error(login.password), std::nullopt);
        QCOMPARE(changed.size(), 2);
        // The e-mail message went away with the valid address, so this input is no longer followed
        // either and stays without one until the next submit.
        login.email->setText("");
        QCOMPARE(login.checks->error(login.email), std::nullopt);
        QVERIFY(loggedRequests().isEmpty());
    }

    // The sign-up form's own checks, by input: username, e-mail, password,
    // confirmation.
    void signUpChecksBeforeSending_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("expected");
        const L10n l;
        const QString password = "long-enough-password";
        QTest::newRow("no username") << QStringList{"", "new@quorix.local", password, password}
                                     << QStringList{l.registerUsernameValidation(), "", "", ""};
        QTest::newRow("no address") << QStringList{"newcomer", "", password, password}
                                    << QStringList{"", l.registerEmailValidation(), "", ""};
        QTest::newRow("not an address") << QStringList{"newcomer", "new@", password, password}
                                        << QStringList{"", l.errorEmailWrongFormat(), "", ""};
        // Two empty passwords are equal, yet the confirmation gets its own missing-value message;
        // equality does not make up for an empty input.
        QTest::newRow("no password") << QStringList{"newcomer", "new@quorix.local", "", ""}
                                     << QStringList{"", "", l.registerPasswordValidation(),
                                                    l.registerPasswordConfirmValidation()};
        QTest::newRow("no confirmation")
            << QStringList{"newcomer", "new@quorix.local", password, ""}
            << QStringList{"", "", "", l.registerPasswordConfirmValidation()};
        // One trailing blank is enough to differ: passwords are compared as typed, without
        // trimming.
        QTest::newRow("confirmation differs")
            << QStringList{"newcomer", "new@quorix.local", password, password + " "}
            << QStringList{"", "", "", l.registerPasswordsDoNotMatch()};
    }
    void signUpChecksBeforeSending()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expected);
        auto providers = makeProviders();
        RegisterViewModel form(providers->userProvider());
        // Same order as the entries of the "typed" and "expected" columns, which are matched to
        // the inputs by index.
        const QList<TextEditingController*> inputs{form.username, form.email, form.password,
                                                   form.passwordConfirmation};
        for (int i = 0; i < inputs.size(); ++i)
            inputs[i]->setText(typed[i]);
        QCoro::waitFor(form.onRegister([] { QFAIL("must not succeed"); }));
        QStringList shown;
        for (TextEditingController* input : inputs)
            shown << form.checks->error(input).value_or("");
        QCOMPARE(shown, expected);
        QVERIFY(!form.fieldErrors());
        QVERIFY(!form.loading());
        QVERIFY(loggedRequests().isEmpty());
    }

    void signUpRefusedWithAPasswordMessage()
    {
        auto providers = makeProviders();
        RegisterViewModel form(providers->userProvider());
        form.email->setText("new@quorix.local");
        form.username->setText("newcomer");
        // Filled in and confirmed, so it passes the form's own checks; the refusal arrives in
        // fieldErrors(), under the password alone.
        form.password->setText("short");
        form.passwordConfirmation->setText("short");
        QCoro::waitFor(form.onRegister([] { QFAIL("must not succeed"); }));
        QVERIFY(form.fieldErrors()->password);
        QVERIFY(!form.fieldErrors()->email && !form.fieldErrors()->username);
        QVERIFY(!providers->userProvider().isConnected());
    }

    void signUpSignsTheNewAccountIn()
    {
        auto providers = makeProviders();
        RegisterViewModel form(providers->userProvider());
        form.email->setText(" Fresh@Quorix.Local");
        form.username->setText("fresh");
        form.password->setText("long-enough-password");
        form.passwordConfirmation->setText("long-enough-password");
        bool succeeded = false;
        QCoro::waitFor(form.onRegister([&succeeded] { succeeded = true; }));
        QVERIFY(succeeded);
        // The address was typed with a leading blank and capitals, so this also shows that sign-up
        // trims and lower-cases it.
        QCOMPARE(providers->userProvider().connectedUser()->email,
                 QStringLiteral("fresh@quorix.local"));
    }

    void logoutNotifiesThreeTimesAndClearsTheTokenFirst()
    {
        storeDemoToken();
        auto providers = makeProviders();
        UserProvider& session = providers->userProvider();
        QCoro::waitFor(session.fetchCurrentUser());
        QVERIFY(session.isConnected());

        // Both sessions append here and the list is compared as a whole, so logging out of the
        // watched one must not make the first one notify.
        QList<std::pair<bool, bool>> notifications; // connected, loggingOut
        connect(&session, &UserProvider::changed, this, [&] {
            notifications.append({session.isConnected(), session.loggingOut()});
        });
        bool tokenGoneAtSplash = false;
        SharedProviders watched([&] {
            // Evaluated inside the splash callback, to catch the state at that moment: the token
            // must already have left both the locator and the storage.
            tokenGoneAtSplash = !locator().isRegistered<TokenModel>() &&
                                !platform_.secureStorage->items.contains(TokenManager::storageKey);
        });
        QCoro::waitFor(watched.userProvider().fetchCurrentUser());
        // Connected after the user was fetched, so the notification of signing in is not recorded.
        connect(&watched.userProvider(), &UserProvider::changed, this, [&] {
            notifications.append(
                {watched.userProvider().isConnected(), watched.userProvider().loggingOut()});
        });
        QCoro::waitFor(watched.userProvider().logout());
        // In order: the user is gone, the logging-out flag goes up, the flag goes down. The user
        // is never reported as connected during the logout.
        const QList<std::pair<bool, bool>> expected{{false, false}, {false, true}, {false, false}};
        QCOMPARE(notifications, expected);
        QVERIFY(tokenGoneAtSplash);
    }

    void onboardingSendsNothingUntilEveryQuestionIsAnswered()
    {
        storeDemoToken();
        OnboardingFormViewModel form;
        QTRY_VERIFY(!form.loading());
        QCOMPARE(form.questions().size(), 3);
        const auto controllers = form.multipleChoicesControllers();
        QCOMPARE(controllers.size(), 3);
        // Questions 0 and 2 are answered and the middle one is left open, so a check that looked
        // at just the first or the last would not notice.
        controllers[0]->select(choiceOf(form.questions()[0].answers.first()));
        controllers[2]->select(choiceOf(form.questions()[2].answers.last()));
        // Drops the requests made for the token and for loading the questions, so the next check
        // sees only what the submit sends.
        clearLog();

        bool succeeded = false;
        QVERIFY(!QCoro::waitFor(form.onSubmit([&succeeded] { succeeded = true; })));
        QVERIFY(!succeeded);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE((QList<bool>{controllers[0]->isValid(), controllers[1]->isValid(),
                              controllers[2]->isValid()}),
                 (QList<bool>{true, false, true}));
        QVERIFY(loggedRequests().isEmpty());

        // The same form is submitted again, so a refused submit must leave it usable and keep the
        // earlier choices.
        controllers[1]->select(choiceOf(form.questions()[1].answers.first()));
        QVERIFY(QCoro::waitFor(form.onSubmit([&succeeded] { succeeded = true; })));
        QVERIFY(succeeded);
        QCOMPARE(loggedRequests().filter("onboarding-answers").size(), 1);
    }

    void onboardingLoadFailureShowsTheDetail()
    {
        // init() does not empty this list, and the size check below needs it to start at 0.
        platform_.notifications->shown.clear();
        // Registered directly, without a sign-in, so that loading the questions is what fails.
        TokenManager::registerToken(TokenModel{"refused.by.service"});
        OnboardingFormViewModel form;
        QTRY_VERIFY(!form.loading());
        QVERIFY(form.questions().isEmpty());
        QVERIFY(form.multipleChoicesControllers().isEmpty());
        QCOMPARE(platform_.notifications->shown.size(), 1);
        QCOMPARE(platform_.notifications->shown.first().kind, QStringLiteral("error"));
        QVERIFY(!platform_.notifications->shown.first().message.isEmpty());
        QCOMPARE(platform_.notifications->shown.first().duration, Notifications::errorDuration);
    }

    void listObjectsFollowTheSession()
    {
        auto providers = makeProviders();
        // The first get() creates the object and gives it one update step; asking again returns
        // the same object.
        auto& counting = providers->get<CountingProvider>();
        QCOMPARE(counting.updates, 1);
        QCOMPARE(counting.fetches, 0);
        QCOMPARE(&providers->get<CountingProvider>(), &counting);

        auto& following = providers->get<FollowingProvider>();
        QCOMPARE(following.updates, 1);
        // Reaches the object that follows this one while the session stays as it was.
        emit counting.changed();
        QCOMPARE(following.updates, 2);

        // Sets the user directly, without a request. The following object takes one step for this,
        // from 2 to 3, as CountingProvider does not emit changed() in its own update.
        providers->userProvider().setConnectedUser(User{"demo", "demo@quorix.local", "free"});
        QCOMPARE(counting.updates, 2);
        QCOMPARE(counting.fetches, 1);
        QCOMPARE(following.updates, 3);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
