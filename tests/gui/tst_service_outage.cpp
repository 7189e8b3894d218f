/*
 * Drives the client against a service on one fixed local port and checks what the account screens
 * show, what stays in the keychain and what gets logged when requests fail. initTestCase picks the
 * port, points the client at it through environment variables and starts capturing log lines; each
 * test then brings up its own server on that port, real or scripted, before it first starts the
 * client. Tests that need an earlier session take one from storedSession, which signs in, copies
 * the keychain and stops the client, and hand the copy to startClient. cleanup stops the client
 * after each test.
 */
#include "app_fixture.h"
#include "commons/controls/text_form_input.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/http/api_request.h"
#include "local_service_process.h"
#include "locator.h"
#include "main/update_prompt_dialog.h"
#include "router.h"
#include "router/router_view.h"
#include "scripted_http_server.h"
#include "shared_providers.h"
#include "user/services/token_manager.h"
#include "user/view_models/login_view_model.h"
#include "user/view_models/register_view_model.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Points at the test object's messages between initTestCase and cleanupTestCase. A Qt message
// handler is a plain function without a context argument, so the list has to be reached through a
// global.
QStringList* captured = nullptr;

// Puts the category in front of the text, so that one substring filter over the lines can look for
// either: "quorix.http" finds a category, a token finds a message.
void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (captured)
        captured->append(QString::fromUtf8(context.category) + u' ' + message);
}

// Expected for a request that times out as well as for a service that is not running.
const QString unreachable =
    QStringLiteral("The service could not be reached. Check your connection and try again.");

} // namespace

// The client on a bad network day: a service that is down, that never answers,
// or that fails one request, around the account screens. Every quorix.*
// category is on, so that the secrets test sees every line.
class TestServiceOutage : public QObject {
    Q_OBJECT

    AppFixture fixture;
    QTemporaryDir dir;
    // Chosen once and shared by all tests, so a service that was stopped comes back at the address
    // the client already knows.
    int port = 0;
    QStringList messages;

    // Repeats the port and the secret on each start. outageAtStartKeepsTheTokenForTheNextStart
    // depends on it: a token issued by the first run has to be accepted by the second.
    QStringList serviceArgs(const QStringList& more = {}) const
    {
        return QStringList{"--port", QString::number(port), "--secret", "outage-test-secret"} +
               more;
    }
    QWidget* screen() { return locator().get<AppRouter>()->root()->currentScreen(); }
    // Gives an empty name while no screen is up, so that QTRY_COMPARE can poll it during a start.
    QString screenName()
    {
        QWidget* current = screen();
        return current ? current->objectName() : QString();
    }
    UserProvider& session() { return locator().get<SharedProviders>()->userProvider(); }

    // Signs the demo account in at the running service and returns the keychain's items.
    QHash<QString, QString> storedSession()
    {
        fixture.start(AppFixture::Splash::quiet);
        const auto token =
            QCoro::waitFor(TokenManager::generateNewToken("demo@quorix.local", "demo-password"));
        // QVERIFY expands to a plain return on failure, which does not compile in a function that
        // returns a value; the lambda gives it a void function to leave.
        [&] { QVERIFY(!token.hasError); }();
        QCoro::waitFor(TokenManager::writeToken(*token.data));
        const QHash<QString, QString> items = fixture.platform.secureStorage->items;
        fixture.stop();
        return items;
    }
    // The real splash over a keychain holding `items`; the splash starts its
    // work on a queued call, after the items are in.
    void startClient(const QHash<QString, QString>& items)
    {
        fixture.start(AppFixture::Splash::real);
        fixture.platform.secureStorage->items = items;
    }
    // Asks the service to answer the next request for `path` with 503. The request goes through
    // the client's own APIRequest, so both the service and the fixture must be running when this
    // is called.
    void armFailure(const QString& path)
    {
        const auto armed = QCoro::waitFor(APIRequest::post(
            QStringLiteral("local-service/fail-next/"), {{"status", 503}, {"path", path}}, false));
        QVERIFY(!armed.hasError);
    }

public:
    // QTEST_MAIN calls initMain before it creates the application object, so the rules are in the
    // environment before the first category is used.
    static void initMain() { qputenv("QT_LOGGING_RULES", "quorix.*=true"); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QTcpServer probe;
        // Listening without a port number lets the system pick a free one; closing the probe then
        // releases it for the servers of the tests.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
        probe.close();
        qputenv("QUORIX_BASE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(port));
        // Short for the silent service, long enough for a real one on a loaded machine.
        qputenv("QUORIX_REQUEST_TIMEOUT_MS", "2500");
        // The list is set before the handler is installed, and cleanupTestCase undoes the two in
        // the reverse order, so the handler does not run on a stale pointer.
        captured = &messages;
        qInstallMessageHandler(capture);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(nullptr);
        captured = nullptr;
    }
    // Runs before each test function and each data row, so a test sees only the lines logged since
    // its own start.
    void init() { messages.clear(); }
    void cleanup() { fixture.stop(); }

    // The server accepts the sign-in request and leaves it unanswered, so the client's own timeout
    // of 2500 ms has to end the wait. The form must then show the message and be usable again.
    void silentServiceEndsTheSignInUnderTheForm()
    {
        ScriptedHttpServer silent;
        QVERIFY(silent.listen(quint16(port)));
        silent.enqueueSilence();
        fixture.start(AppFixture::Splash::quiet);
        locator().get<AppRouter>()->replace(LoginRoute());
        // Widgets released with deleteLater go away only when a DeferredDelete event is delivered.
        // Delivering these now removes what the route change left behind before the test types
        // into the new screen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClicks(screen()->findChild<TextFormInput*>("loginEmailInput")->lineEdit(),
                         "demo@quorix.local");
        QTest::keyClicks(screen()->findChild<TextFormInput*>("loginPasswordInput")->lineEdit(),
                         "demo-password");
        QTest::keyClick(screen()->findChild<TextFormInput*>("loginPasswordInput")->lineEdit(),
                        Qt::Key_Return);

        auto* general = screen()->findChild<QLabel*>("loginGeneralMessage");
        // QTRY_VERIFY polls for 5 s by default, which leaves room for the 2.5 s request timeout.
        QTRY_VERIFY(general->isVisible());
        QCOMPARE(general->text(), unreachable);
        QVERIFY(!messages.filter("APIErrors.timeOutError").isEmpty());
        QVERIFY(screen()->findChild<QAbstractButton*>("loginButton")->isEnabled());
    }

    // Starts the client twice from the same keychain: first with the service down, which must lead
    // to the sign-in screen without touching the stored items, then with the service back, which
    // must lead home without a new sign-in.
    void outageAtStartKeepsTheTokenForTheNextStart()
    {
        LocalServiceProcess service;
        QVERIFY(service.start(serviceArgs()));
        const QHash<QString, QString> items = storedSession();
        QVERIFY(items.contains(TokenManager::storageKey));
        QVERIFY(service.stop());

        startClient(items);
        QTRY_COMPARE(screenName(), QStringLiteral("LoginView"));
        QCOMPARE(screen()->findChild<QLabel*>("loginGeneralMessage")->text(), unreachable);
        // Compares the whole keychain, so a lost, changed or added item fails the test, not only a
        // lost token.
        QCOMPARE(fixture.platform.secureStorage->items, items);
        fixture.stop();

        QVERIFY(service.start(serviceArgs()));
        startClient(items);
        QTRY_COMPARE(screenName(), QStringLiteral("HomeView"));
        QVERIFY(session().isConnected());
    }

    // Separates two failed renewals: a 503 says nothing about the token, so it stays stored, while
    // a token the service does not accept is removed.
    void refusedRenewalSignsOut()
    {
        LocalServiceProcess service;
        QVERIFY(service.start(serviceArgs()));
        const QHash<QString, QString> items = storedSession();
        // A running client is needed to arm the failure. The quiet one is stopped again, so that
        // the failure is left for the renewal sent by the real splash.
        fixture.start(AppFixture::Splash::quiet);
        armFailure("/api-token-refresh/");
        fixture.stop();
        // The failure injector answers 503 here: a service error keeps the token.
        startClient(items);
        QTRY_COMPARE(screenName(), QStringLiteral("LoginView"));
        QCOMPARE(fixture.platform.secureStorage->items, items);
        fixture.stop();

        // The copy keeps the stored JSON shape and replaces only the token text, so the client can
        // read the item and the refusal comes from the service.
        QHash<QString, QString> forged = items;
        forged[TokenManager::storageKey] = QStringLiteral("{\"token\":\"not.a.token\"}");
        startClient(forged);
        QTRY_COMPARE(screenName(), QStringLiteral("LoginView"));
        QVERIFY(!fixture.platform.secureStorage->items.contains(TokenManager::storageKey));
        // An ended session is not an outage, so the sign-in screen opens without the message seen
        // in the outage test.
        QVERIFY(!screen()->findChild<QLabel*>("loginGeneralMessage")->isVisible());
    }

    // While the prompt for a critical update is open, the splash must hold back the token renewal
    // and the account request, even though a valid session is stored.
    void blockingUpdatePromptSendsNoSessionRequest()
    {
        const QString appcast = dir.filePath("appcast.xml");
        QFile file(appcast);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "<rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
            "<item><sparkle:version>9.9.9</sparkle:version><sparkle:criticalUpdate/>"
            "<enclosure url=\"https://example.test/quorix-9.9.9.tar.gz\"/></item></channel></rss>");
        // Closing flushes the text to disk before the service is told to serve the file.
        file.close();
        const QString log = dir.filePath("requests.log");
        LocalServiceProcess service;
        QVERIFY(service.start(serviceArgs({"--appcast", appcast, "--log-requests", log})));
        // This sign-in is written to the same request log, so the checks below also require that
        // it asks for neither a renewal nor the account.
        const QHash<QString, QString> items = storedSession();

        startClient(items);
        QTRY_VERIFY(locator().get<AppRouter>()->view()->findChild<UpdatePromptDialog*>());
        // Nothing signals that a request was not sent. The pause gives a wrongly sent one time to
        // reach the log.
        QTest::qWait(200);
        QFile requests(log);
        QVERIFY(requests.open(QIODevice::ReadOnly));
        const QByteArray written = requests.readAll();
        // Shows that the log is being written; without it the two absence checks would also pass
        // on an empty file.
        QVERIFY(written.contains("appcast"));
        QVERIFY(!written.contains("api-token-refresh"));
        QVERIFY(!written.contains("my-account"));
        QCOMPARE(screenName(), QStringLiteral("SplashView"));
    }

    void userFetchFailingAfterTheToken_data()
    {
        QTest::addColumn<bool>("signUp");
        QTest::addColumn<QString>("message");
        QTest::newRow("sign-in") << false << "User information could not be retrieved";
        QTest::newRow("sign-up") << true << "The registration failed. Please try again later.";
    }
    // The token request succeeds and the account request after it fails. Either form must report
    // its own message and not call its success callback.
    void userFetchFailingAfterTheToken()
    {
        QFETCH(bool, signUp);
        QFETCH(QString, message);
        LocalServiceProcess service;
        QVERIFY(service.start(serviceArgs()));
        fixture.start(AppFixture::Splash::quiet);
        armFailure("/api/v1/my-account/");
        bool succeeded = false;
        // The view models live only inside their branches, so the message is copied out. Comparing
        // optionals also tells a missing error from an empty one.
        std::optional<QString> shown;
        if (signUp) {
            RegisterViewModel form(session());
            form.email->setText("second@quorix.local");
            form.username->setText("second");
            form.password->setText("a long password");
            form.passwordConfirmation->setText("a long password");
            QCoro::waitFor(form.onRegister([&] { succeeded = true; }));
            shown = form.fieldErrors()->nonFieldErrors;
        } else {
            LoginViewModel form(session());
            form.email->setText("demo@quorix.local");
            form.password->setText("demo-password");
            QCoro::waitFor(form.onLogin([&] { succeeded = true; }));
            shown = form.fieldErrors()->nonFieldErrors;
        }
        QVERIFY(!succeeded);
        QCOMPARE(shown, std::optional(message));
        // The token is stored before the account is fetched, and the failed fetch does not take it
        // back.
        QVERIFY(fixture.platform.secureStorage->items.contains(TokenManager::storageKey));
    }

    // Walks through sign-in, session start and registration, collecting each password and token in
    // use, then searches the captured lines for them.
    void secretsNeverReachTheLog()
    {
        LocalServiceProcess service;
        QVERIFY(service.start(serviceArgs()));
        fixture.start(AppFixture::Splash::quiet);
        QStringList secrets{"demo-password", "a newcomer's password"};
        // Reads the token out of the JSON stored in the keychain. It is called after each step
        // that may store a new token, since an earlier value would otherwise be the only one
        // searched for.
        const auto keep = [&] {
            secrets.append(
                QJsonDocument::fromJson(
                    fixture.platform.secureStorage->items.value(TokenManager::storageKey).toUtf8())
                    .object()
                    .value("token")
                    .toString());
        };

        LoginViewModel login(session());
        login.email->setText("demo@quorix.local");
        login.password->setText("demo-password");
        bool signedIn = false;
        QCoro::waitFor(login.onLogin([&] { signedIn = true; }));
        QVERIFY(signedIn);
        keep();
        QCoro::waitFor(session().init());
        QVERIFY(session().isConnected());
        keep();
        RegisterViewModel registration(session());
        registration.email->setText("newcomer@quorix.local");
        registration.username->setText("newcomer");
        registration.password->setText("a newcomer's password");
        registration.passwordConfirmation->setText("a newcomer's password");
        bool registered = false;
        QCoro::waitFor(registration.onRegister([&] { registered = true; }));
        QVERIFY(registered);
        keep();

        // The search proves something only if lines were captured, the HTTP ones among them.
        QVERIFY(messages.size() > 5);
        QVERIFY(!messages.filter("quorix.http").isEmpty());
        for (const QString& secret : std::as_const(secrets)) {
            // Rejects a token that could not be read, which comes back as an empty string, before
            // it is used as a search text.
            QVERIFY(secret.size() > 8);
            QVERIFY2(messages.filter(secret).isEmpty(),
                     qPrintable(messages.filter(secret).join('\n')));
        }
    }
};

QTEST_MAIN(TestServiceOutage)
#include "tst_service_outage.moc"
