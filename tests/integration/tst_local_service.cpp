// The account and token endpoints of quorix_local_service, spoken to over real
// HTTP the way the client speaks to the Quorix service.

#include "../support/local_service_process.h"
#include "commons/http/content_decoder.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <signal.h>

namespace {

// Given to the shared service with --secret and used here to sign tokens. Both sides need the same
// value, or the handmade tokens would fail on their signature instead of on the point a row is
// about.
const QByteArray kSecret = "integration-test-secret";
// The tests sign in to newly started services with this account without registering it, so the
// service has to bring it along.
const QString kDemoEmail = QStringLiteral("demo@quorix.local");
const QString kDemoPassword = QStringLiteral("demo-password");
const QString kAppcastPath = QStringLiteral("/quorix-desktop/quorix-desktop-appcast/");

// What is left of a reply once it is gone. A status of 0 means that no HTTP answer came, either
// because the wait ran out or because the connection failed, so a comparison with an expected
// status fails in both cases.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QList<QNetworkReply::RawHeaderPair> headers;

    // Header names are compared without regard to case, as HTTP demands, and the first match wins.
    // A missing header gives an empty value, which the tests use to say that a header is absent.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }

    // A body that is not JSON, or whose top level is of the other kind, gives an empty object or
    // array. A test that expects emptiness therefore checks the status as well.
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
    // The first message of a field error, as the client shows it.
    QString firstError(const QString& field) const
    {
        // A missing field, or one that is not a list, ends up as an empty text, because QJsonArray
        // gives an undefined value for a position it does not have.
        return object().value(field).toArray().first().toString();
    }
};

// The form that JWT uses: the URL-safe alphabet without padding. A 32-byte SHA-256 signature
// becomes 43 characters, where plain Base64 would add a closing "=" as the 44th.
QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// QJsonObject keeps its keys sorted, so equal objects give equal bytes whatever order they were
// written in.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Builds header.payload.signature. The signature covers the two encoded parts with the dot between
// them, not the JSON behind them, so a change to either part makes it invalid.
QByteArray signedToken(const QJsonObject& header, const QJsonObject& payload,
                       const QByteArray& secret)
{
    const QByteArray input = base64Url(compact(header)) + '.' + base64Url(compact(payload));
    return input + '.' +
           base64Url(QMessageAuthenticationCode::hash(input, secret, QCryptographicHash::Sha256));
}

// Used both to sign tokens here and as the exact header expected from the service.
const QJsonObject kHs256Header{{"alg", "HS256"}, {"typ", "JWT"}};

// A token as the service would sign it for the demo account (id 1), with chosen times.
QByteArray demoToken(qint64 originalIssuedAt, qint64 expiresAt, const QByteArray& secret = kSecret,
                     int userId = 1)
{
    return signedToken(kHs256Header,
                       {{"user_id", userId},
                        {"email", kDemoEmail},
                        {"username", "demo"},
                        {"exp", expiresAt},
                        {"orig_iat", originalIssuedAt}},
                       secret);
}

// Reads the claims without checking the signature. A text without a dot has no second part and
// gives an empty object.
QJsonObject payloadOf(const QByteArray& token)
{
    const QByteArray part = token.split('.').value(1);
    return QJsonDocument::fromJson(QByteArray::fromBase64(part, QByteArray::Base64UrlEncoding))
        .object();
}

// Whole seconds since the epoch, the unit of exp and orig_iat in the tokens.
qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace

// Most tests talk to one shared service, started in initTestCase(); those that need other options
// or a service of their own to stop start another process. Qt Test runs the slots in the order
// declared here, and accounts registered by one test stay in the shared service for the later
// ones, so new accounts need unused e-mail addresses and usernames. The _data functions may use
// the members below, since initTestCase() has filled them by then.
class LocalServiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void signInIssuesSignedToken();
    void signInRefusals_data();
    void signInRefusals();

    void refreshKeepsOriginalIssueTime();
    void refusedTokens_data();
    void refusedTokens();
    void missingCredentials_data();
    void missingCredentials();
    void zeroLifetimeTokensExpireAtOnce();
    void refreshBodyRefusals_data();
    void refreshBodyRefusals();

    void registeredAccountCanSignIn();
    void registerRefusals_data();
    void registerRefusals();

    void onboardingQuestionsShape();
    void onboardingAnswersAccepted();
    void onboardingAnswersRefused_data();
    void onboardingAnswersRefused();

    void appcastServedVerbatim();
    void appcastWithoutFileIsEmptyChannel();
    void unknownPathsAreNotFound();

    void requestLogHoldsNoSecrets();
    void failNextMakesOneRequestFail();
    void busyNextAnswersAsABusyService();
    void compressesAsAFrontEnd_data();
    void compressesAsAFrontEnd();
    void keepsConnectionsAliveWhenAsked_data();
    void keepsConnectionsAliveWhenAsked();
    void scaleSeedAnswersLongListsWhole();
    void stopsCleanlyOnSignal_data();
    void stopsCleanlyOnSignal();
    void refusesBadOptions_data();
    void refusesBadOptions();

private:
    // Without `acceptEncoding`, the transport asks for what it decodes itself.
    HttpAnswer send(const QUrl& base, const QByteArray& verb, const QString& path,
                    const QByteArray& body = {}, const QByteArray& authorization = {},
                    std::chrono::milliseconds wait = std::chrono::seconds(10),
                    const QByteArray& acceptEncoding = {});
    // An empty token sends no Authorization header at all, rather than a scheme with nothing after
    // it.
    HttpAnswer post(const QString& path, const QJsonObject& body, const QByteArray& token = {})
    {
        return send(service_.baseUrl(), "POST", path, compact(body),
                    token.isEmpty() ? QByteArray() : "JWT " + token);
    }
    HttpAnswer get(const QString& path, const QByteArray& token = {})
    {
        return send(service_.baseUrl(), "GET", path, {},
                    token.isEmpty() ? QByteArray() : "JWT " + token);
    }
    // Takes the address, unlike post() and get(), so that it also works with the extra services
    // that single tests start.
    HttpAnswer signIn(const QUrl& base, const QString& email, const QString& password)
    {
        return send(base, "POST", "/api-token-auth/",
                    compact({{"email", email}, {"password", password}}));
    }

    QNetworkAccessManager network_;
    LocalServiceProcess service_;
    // Signed by the shared service, so it is of no use with the other processes, which are signed
    // in to separately.
    QByteArray demoToken_;
    // Belongs to a second, ordinary account. It stands for a valid token of the wrong owner, and
    // it submits the onboarding answers.
    QByteArray otherAccountToken_;
    // The questions as the service sent them. The onboarding tests take their answer ids from here
    // instead of fixing them in the code.
    QJsonArray questions_;
};

// Sends one request and blocks in a local event loop until it has finished or the wait is over.
// After a timeout the answer keeps its defaults, so callers see status 0 rather than a hang.
HttpAnswer LocalServiceTest::send(const QUrl& base, const QByteArray& verb, const QString& path,
                                  const QByteArray& body, const QByteArray& authorization,
                                  std::chrono::milliseconds wait, const QByteArray& acceptEncoding)
{
    QUrl url = base;
    const qsizetype query = path.indexOf(u'?');
    // The query is split off by hand because setPath() would take the "?" as part of the path.
    // "/api/v1/builds/?all=true" becomes the path "/api/v1/builds/" and the query "all=true";
    // without a "?", left(-1) returns the whole text.
    url.setPath(path.left(query));
    if (query >= 0)
        url.setQuery(path.mid(query + 1));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    // Once this header is set by hand, Qt no longer decompresses the answer, so the body holds the
    // bytes as they were sent. Without it, Qt asks for the encodings it knows and hands over the
    // decoded body.
    if (!acceptEncoding.isEmpty())
        request.setRawHeader("Accept-Encoding", acceptEncoding);

    QNetworkReply* reply = network_.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so a timer still pending when this function returns
    // is dropped together with the loop.
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();

    HttpAnswer answer;
    // Everything is copied out here, so the answer stays valid after the reply has been deleted.
    if (reply->isFinished()) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        answer.headers = reply->rawHeaderPairs();
    }
    reply->deleteLater();
    return answer;
}

void LocalServiceTest::initTestCase()
{
    // A failure in this function makes Qt Test skip the tests, so what they share is checked here
    // once and not again in each of them.
    QVERIFY(service_.start({"--secret", kSecret}));

    const HttpAnswer demo = signIn(service_.baseUrl(), kDemoEmail, kDemoPassword);
    QCOMPARE(demo.status, 200);
    demoToken_ = demo.object().value("token").toString().toUtf8();

    // Registered through the public endpoint, so this setup already depends on registering and on
    // signing in afterwards.
    const QJsonObject other{
        {"email", "other@quorix.test"}, {"username", "other"}, {"password", "other-password"}};
    QCOMPARE(post("/api/v1/register/", other).status, 201);
    otherAccountToken_ = signIn(service_.baseUrl(), "other@quorix.test", "other-password")
                             .object()
                             .value("token")
                             .toString()
                             .toUtf8();
    QVERIFY(!otherAccountToken_.isEmpty());

    const HttpAnswer questions = get("/api/v1/onboarding-questions/", demoToken_);
    QCOMPARE(questions.status, 200);
    questions_ = questions.array();
}

void LocalServiceTest::signInIssuesSignedToken()
{
    const QList<QByteArray> parts = demoToken_.split('.');
    QCOMPARE(parts.size(), 3);
    const QJsonObject header =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts[0], QByteArray::Base64UrlEncoding))
            .object();
    QCOMPARE(header, kHs256Header);
    // Computes the signature again from the parts exactly as received. This shows that the service
    // signs with the secret from --secret and over the encoded text.
    QCOMPARE(parts[2], base64Url(QMessageAuthenticationCode::hash(
                           parts[0] + '.' + parts[1], kSecret, QCryptographicHash::Sha256)));
    const QJsonObject payload = payloadOf(demoToken_);
    QCOMPARE(payload.value("email").toString(), kDemoEmail);
    QVERIFY(payload.value("exp").toInteger() > payload.value("orig_iat").toInteger());

    const HttpAnswer account = get("/api/v1/my-account/", demoToken_);
    QCOMPARE(account.status, 200);
    // Compares the whole object, so an additional member in the answer fails the test just as a
    // wrong value does.
    QCOMPARE(account.object(),
             (QJsonObject{{"username", "demo"}, {"email", kDemoEmail}, {"type", "free"}}));
}

// Each row gives a request body and the one field and message that must come back. Refused
// credentials are reported under non_field_errors, while a missing or blank input is reported
// under its own name.
void LocalServiceTest::signInRefusals_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");

    const QString refused = QStringLiteral("Unable to log in with provided credentials.");
    QTest::newRow("wrong password")
        << compact({{"email", kDemoEmail}, {"password", "wrong-password"}}) << "non_field_errors"
        << refused;
    // The same message as for a wrong password, so the answer does not tell whether the account
    // exists.
    QTest::newRow("unknown e-mail")
        << compact({{"email", "nobody@quorix.local"}, {"password", kDemoPassword}})
        << "non_field_errors" << refused;
    // Signing in compares the e-mail letter by letter. Registering does not: there, another letter
    // case of a known address counts as taken.
    QTest::newRow("e-mail in other letter case")
        << compact({{"email", "Demo@Quorix.local"}, {"password", kDemoPassword}})
        << "non_field_errors" << refused;
    // The password is compared as typed; a blank at its end is not trimmed away.
    QTest::newRow("password with an extra blank")
        << compact({{"email", kDemoEmail}, {"password", kDemoPassword + " "}}) << "non_field_errors"
        << refused;
    QTest::newRow("missing e-mail") << compact({{"password", kDemoPassword}}) << "email"
                                    << "This field is required.";
    QTest::newRow("blank password")
        << compact({{"email", kDemoEmail}, {"password", ""}}) << "password"
        << "This field may not be blank.";
}

void LocalServiceTest::signInRefusals()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, field);
    QFETCH(QString, message);

    const HttpAnswer answer = send(service_.baseUrl(), "POST", "/api-token-auth/", body);
    QCOMPARE(answer.status, 400);
    QCOMPARE(answer.firstError(field), message);
    // A refusal must not carry a token beside its error.
    QVERIFY(!answer.object().contains("token"));
}

// Renewing a token moves its expiry but must carry over the time of the first sign-in. The refresh
// window is measured from that time, so a renewed orig_iat would let a session be extended without
// end.
void LocalServiceTest::refreshKeepsOriginalIssueTime()
{
    // 100 seconds back, so that a service that put in the current time instead would be noticed.
    const qint64 issued = now() - 100;
    const QByteArray old = demoToken(issued, now() + 60);

    // The token travels twice: in the header it identifies the caller, in the body it is the one
    // to renew.
    const HttpAnswer answer = post("/api-token-refresh/", {{"token", QString::fromUtf8(old)}}, old);
    QCOMPARE(answer.status, 200);
    const QByteArray renewed = answer.object().value("token").toString().toUtf8();
    QCOMPARE(payloadOf(renewed).value("orig_iat").toInteger(), issued);
    // Expects a lifetime of at least an hour, with 5 seconds of slack for the time since the
    // answer. A token renewed at second 1000 expires at 4600; checked at 1003, the bound is 1003 +
    // 3600 - 5 = 4598.
    QVERIFY(payloadOf(renewed).value("exp").toInteger() >= now() + 3600 - 5);
    QCOMPARE(get("/api/v1/my-account/", renewed).status, 200);
}

// The first rows break the signature in different ways and must get the same message. The last two
// are signed correctly and fail on what they say, which shows that expiry and account are judged
// separately from the signature.
void LocalServiceTest::refusedTokens_data()
{
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QString>("detail");

    const QString undecodable = QStringLiteral("Error decoding signature.");
    const QList<QByteArray> parts = demoToken_.split('.');
    // Takes the genuine claims and changes only the user id; the row below joins them to the
    // signature made for the unchanged payload.
    QJsonObject raised = payloadOf(demoToken_);
    raised.insert("user_id", 2);

    QTest::newRow("signed with another secret")
        << demoToken(now(), now() + 60, "another-secret") << undecodable;
    QTest::newRow("payload changed after signing")
        << parts[0] + '.' + base64Url(compact(raised)) + '.' + parts[2] << undecodable;
    // Names "none" as its algorithm and ends in a dot with an empty signature. The service must
    // not let the token's own header decide whether a signature is needed.
    QTest::newRow("unsigned") << base64Url(compact({{"alg", "none"}, {"typ", "JWT"}})) + '.' +
                                     parts[1] + '.'
                              << undecodable;
    // Leaves 41 of the 43 signature characters, so a comparison of only the leading part would
    // wrongly let it pass.
    QTest::newRow("signature cut short") << demoToken_.chopped(2) << undecodable;
    QTest::newRow("not a token") << QByteArray("not-a-token") << undecodable;
    QTest::newRow("expired") << demoToken(now() - 100, now() - 1) << "Signature has expired.";
    // Signed with the right secret and not expired, so only the lookup of user 9999 can refuse it.
    QTest::newRow("account unknown")
        << demoToken(now(), now() + 60, kSecret, 9999) << "User not found.";
}

void LocalServiceTest::refusedTokens()
{
    QFETCH(QByteArray, token);
    QFETCH(QString, detail);

    const HttpAnswer account = get("/api/v1/my-account/", token);
    QCOMPARE(account.status, 401);
    QCOMPARE(account.object().value("detail").toString(), detail);

    // The bad token is also in the Authorization header, and that is what gives 401. With a good
    // header and a bad body token the same endpoint answers 400, as refreshBodyRefusals() checks.
    const HttpAnswer refresh =
        post("/api-token-refresh/", {{"token", QString::fromUtf8(token)}}, token);
    QCOMPARE(refresh.status, 401);
    QCOMPARE(refresh.object().value("detail").toString(), detail);
}

// Header values that hold no usable token. They go to send() unchanged, since post() and get()
// would put the scheme in front of them.
void LocalServiceTest::missingCredentials_data()
{
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<QString>("detail");

    const QString notProvided = QStringLiteral("Authentication credentials were not provided.");
    // An empty value makes send() leave the header out.
    QTest::newRow("no header") << QByteArray() << notProvided;
    // The token itself is good, but a scheme other than JWT counts as no credentials at all, hence
    // the same message as without a header.
    QTest::newRow("other scheme") << "Bearer " + demoToken_ << notProvided;
    QTest::newRow("scheme without token")
        << QByteArray("JWT") << "Invalid Authorization header. No credentials provided.";
    QTest::newRow("token with a space")
        << "JWT " + demoToken_ + " extra"
        << "Invalid Authorization header. Credentials string should not contain spaces.";
}

void LocalServiceTest::missingCredentials()
{
    QFETCH(QByteArray, authorization);
    QFETCH(QString, detail);

    // The first entry spells out the pair type, and the compiler deduces the type of the other
    // entries from it.
    for (const auto& [verb, path] : {std::pair<QByteArray, QString>{"GET", "/api/v1/my-account/"},
                                     {"GET", "/api/v1/onboarding-questions/"},
                                     {"POST", "/api/v1/onboarding-answers/"},
                                     {"POST", "/api-token-refresh/"}}) {
        // The body holds a valid token, so the refresh endpoint has to refuse because of the
        // header alone. For the onboarding answers this body would be wrong too, yet 401 is
        // expected, so credentials come before the content.
        const QByteArray body = compact({{"token", QString::fromUtf8(demoToken_)}});
        const HttpAnswer answer = send(service_.baseUrl(), verb, path, body, authorization);
        QCOMPARE(answer.status, 401);
        QCOMPARE(answer.object().value("detail").toString(), detail);
    }
}

// With a lifetime of 0 a token expires in the second it is issued. The service must therefore
// count exp equal to the current time as expired, or this test would fail whenever both requests
// fall into one second.
void LocalServiceTest::zeroLifetimeTokensExpireAtOnce()
{
    LocalServiceProcess shortLived;
    QVERIFY(shortLived.start({"--token-lifetime", "0"}));

    const HttpAnswer token = signIn(shortLived.baseUrl(), kDemoEmail, kDemoPassword);
    // Signing in still succeeds; the token is refused only once it is used.
    QCOMPARE(token.status, 200);
    const QByteArray authorization = "JWT " + token.object().value("token").toString().toUtf8();

    const HttpAnswer account =
        send(shortLived.baseUrl(), "GET", "/api/v1/my-account/", {}, authorization);
    QCOMPARE(account.status, 401);
    QCOMPARE(account.object().value("detail").toString(), "Signature has expired.");
    const HttpAnswer refresh =
        send(shortLived.baseUrl(), "POST", "/api-token-refresh/",
             compact({{"token", token.object().value("token")}}), authorization);
    QCOMPARE(refresh.status, 401);
}

// Bodies sent with a valid Authorization header, so the refusals concern the token to be renewed.
// The rows are built before the first of them runs, so a token meant to be unexpired must outlast
// the rows ahead of it, for which 60 seconds are allowed.
void LocalServiceTest::refreshBodyRefusals_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");

    QTest::newRow("no token") << QJsonObject() << "token"
                              << "This field is required.";
    QTest::newRow("not a token") << QJsonObject{{"token", "abc"}} << "non_field_errors"
                                 << "Error decoding signature.";
    QTest::newRow("expired token")
        << QJsonObject{{"token", QString::fromUtf8(demoToken(now() - 100, now() - 1))}}
        << "non_field_errors"
        << "Signature has expired.";
    // A genuine, unexpired token. It is refused only because its owner is not the account named in
    // the header.
    QTest::newRow("another account's token")
        << QJsonObject{{"token", QString::fromUtf8(otherAccountToken_)}} << "non_field_errors"
        << "The token belongs to another account.";
    // The first sign-in lies 8 days back, 691200 seconds, while exp is still 60 seconds ahead.
    // Only the refresh window, measured from orig_iat, can refuse it.
    QTest::newRow("signed in longer ago than the refresh window")
        << QJsonObject{{"token", QString::fromUtf8(demoToken(now() - 8 * 24 * 3600, now() + 60))}}
        << "non_field_errors"
        << "Refresh has expired.";
}

void LocalServiceTest::refreshBodyRefusals()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, field);
    QFETCH(QString, message);

    const HttpAnswer answer = post("/api-token-refresh/", body, demoToken_);
    QCOMPARE(answer.status, 400);
    QCOMPARE(answer.firstError(field), message);
}

// Takes a new account all the way: register, sign in, read the account. The password contains
// blanks, which both endpoints must keep as they are.
void LocalServiceTest::registeredAccountCanSignIn()
{
    const QJsonObject newcomer{
        {"email", "newcomer@quorix.test"}, {"username", "newcomer"}, {"password", "pass word 1"}};
    const HttpAnswer registered = post("/api/v1/register/", newcomer);
    QCOMPARE(registered.status, 201);
    // Being compared as a whole, the answer may not repeat the password.
    QCOMPARE(registered.object(),
             (QJsonObject{{"email", "newcomer@quorix.test"}, {"username", "newcomer"}}));

    const HttpAnswer token = signIn(service_.baseUrl(), "newcomer@quorix.test", "pass word 1");
    QCOMPARE(token.status, 200);
    const HttpAnswer account =
        get("/api/v1/my-account/", token.object().value("token").toString().toUtf8());
    QCOMPARE(account.object(),
             (QJsonObject{
                 {"username", "newcomer"}, {"email", "newcomer@quorix.test"}, {"type", "free"}}));
}

// Apart from the fault a row is about, its values are valid and its names unused, so no other
// check can cause the refusal. A new row needs a fresh name as well, since the accounts live in
// the shared service.
void LocalServiceTest::registerRefusals_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");

    const auto form = [](const QString& email, const QString& username, const QString& password) {
        return QJsonObject{{"email", email}, {"username", username}, {"password", password}};
    };
    QTest::newRow("e-mail taken") << form(kDemoEmail, "fresh1", "long-enough") << "email"
                                  << "A user with that email already exists.";
    // Addresses that differ only in letter case count as the same one here, although signing in
    // demands the exact spelling.
    QTest::newRow("e-mail taken in other letter case")
        << form("DEMO@Quorix.Local", "fresh2", "long-enough") << "email"
        << "A user with that email already exists.";
    // "Demo" collides with the existing "demo": usernames are compared without regard to case too.
    QTest::newRow("username taken")
        << form("fresh3@quorix.test", "Demo", "long-enough") << "username"
        << "A user with that username already exists.";
    // Two faults at once. The row demands that the username error is still reported and does not
    // give way to the one about the password.
    QTest::newRow("username taken and password short")
        << form("fresh4@quorix.test", "demo", "short") << "username"
        << "A user with that username already exists.";
    // One character below the minimum of 8, so the row sits right at the limit.
    QTest::newRow("password of seven characters")
        << form("fresh5@quorix.test", "fresh5", "1234567") << "password"
        << "This password is too short. It must contain at least 8 characters.";
    QTest::newRow("e-mail without @")
        << form("fresh6.quorix.test", "fresh6", "long-enough") << "email"
        << "Enter a valid email address.";
    // It has an "@", but the part after it has no dot.
    QTest::newRow("e-mail without domain")
        << form("fresh7@quorix", "fresh7", "long-enough") << "email"
        << "Enter a valid email address.";
    QTest::newRow("username with a space")
        << form("fresh8@quorix.test", "fresh 8", "long-enough") << "username"
        << "Enter a valid username. This value may contain only letters, numbers, "
           "and @/./+/-/_ characters.";
    // Two spaces: a name made of blanks alone counts as blank, not as one with forbidden
    // characters.
    QTest::newRow("blank username") << form("fresh9@quorix.test", "  ", "long-enough") << "username"
                                    << "This field may not be blank.";
    QTest::newRow("missing password")
        << QJsonObject{{"email", "fresh10@quorix.test"}, {"username", "fresh10"}} << "password"
        << "This field is required.";
}

// After the refusal the same credentials are tried at sign-in and must fail with 400. This also
// holds for the rows that use a taken e-mail, because their password is not that account's, and
// for the missing password, which is sent as an empty text.
void LocalServiceTest::registerRefusals()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, field);
    QFETCH(QString, message);

    const HttpAnswer answer = post("/api/v1/register/", body);
    QCOMPARE(answer.status, 400);
    // Looks for the message anywhere in the field's list, since one field may be given several
    // errors. On a failure the body is printed.
    QVERIFY2(answer.object().value(field).toArray().contains(message), answer.body.constData());
    // Nothing was created: the refused credentials do not sign in.
    QCOMPARE(signIn(service_.baseUrl(), body.value("email").toString(),
                    body.value("password").toString())
                 .status,
             400);
}

void LocalServiceTest::onboardingQuestionsShape()
{
    // The other onboarding tests address the questions by position 0 to 2 and rely on this number.
    QCOMPARE(questions_.size(), 3);
    QSet<int> ids;
    qsizetype answerCount = 0;
    for (const QJsonValue& question : questions_) {
        QVERIFY(!question["question"].toString().isEmpty());
        const QJsonArray answers = question["answers"].toArray();
        QVERIFY(answers.size() >= 2);
        answerCount += answers.size();
        for (const QJsonValue& answer : answers) {
            // JSON numbers are doubles to Qt, so this asks for a number; an id sent as a text
            // would fail here.
            QVERIFY(answer["id"].isDouble());
            QVERIFY(!answer["answer"].toString().isEmpty());
            // The set drops repeated ids, so comparing its size with the number of answers finds a
            // duplicate. Twelve answers with one id used twice would give 11 against 12.
            ids.insert(answer["id"].toInt());
        }
    }
    // Ids are unique across all questions.
    QCOMPARE(ids.size(), answerCount);
}

namespace {

// Both positions count from 0. A position that does not exist gives 0 rather than an error,
// because an undefined JSON value converts to 0.
int answerId(const QJsonArray& questions, int question, int answer)
{
    return questions[question]["answers"][answer]["id"].toInt();
}

} // namespace

void LocalServiceTest::onboardingAnswersAccepted()
{
    // One answer to each question, in the order of the questions; onboardingAnswersRefused() holds
    // the service to that order.
    const QJsonArray first{answerId(questions_, 0, 0), answerId(questions_, 1, 0),
                           answerId(questions_, 2, 0)};
    const HttpAnswer answer =
        post("/api/v1/onboarding-answers/", {{"answers", first}}, otherAccountToken_);
    QCOMPARE(answer.status, 201);
    QCOMPARE(answer.object(), QJsonObject());

    // Position 3 is the fourth answer, so this needs at least four answers per question, more than
    // the two that onboardingQuestionsShape() demands. The same account submits again, which shows
    // that a second submission is accepted too.
    const QJsonArray last{answerId(questions_, 0, 3), answerId(questions_, 1, 3),
                          answerId(questions_, 2, 3)};
    QCOMPARE(post("/api/v1/onboarding-answers/", {{"answers", last}}, otherAccountToken_).status,
             201);
}

// Each row breaks one part of the rule that the list holds exactly one known answer id, as a
// number, for each question in order.
void LocalServiceTest::onboardingAnswersRefused_data()
{
    QTest::addColumn<QJsonObject>("body");

    const int a = answerId(questions_, 0, 0);
    const int b = answerId(questions_, 1, 0);
    const int c = answerId(questions_, 2, 0);
    QTest::newRow("no answers member") << QJsonObject();
    QTest::newRow("empty list") << QJsonObject{{"answers", QJsonArray()}};
    QTest::newRow("two of three") << QJsonObject{{"answers", QJsonArray{a, b}}};
    // The first three ids alone would be accepted, so a service that stopped reading after three
    // would wrongly pass this list.
    QTest::newRow("one too many") << QJsonObject{{"answers", QJsonArray{a, b, c, c}}};
    // The right ids in the wrong places: the second question's answer stands first.
    QTest::newRow("questions swapped") << QJsonObject{{"answers", QJsonArray{b, a, c}}};
    // The length is right and the ids are known, but the second place holds another answer to the
    // first question.
    QTest::newRow("same question twice")
        << QJsonObject{{"answers", QJsonArray{a, answerId(questions_, 0, 1), c}}};
    QTest::newRow("unknown id") << QJsonObject{{"answers", QJsonArray{a, b, 9999}}};
    // The right ids in the right order, but written as texts, which must not be converted
    // silently.
    QTest::newRow("ids as texts") << QJsonObject{
        {"answers", QJsonArray{QString::number(a), QString::number(b), QString::number(c)}}};
    // A single number where a list belongs.
    QTest::newRow("not a list") << QJsonObject{{"answers", a}};
}

void LocalServiceTest::onboardingAnswersRefused()
{
    QFETCH(QJsonObject, body);

    const HttpAnswer answer = post("/api/v1/onboarding-answers/", body, demoToken_);
    QCOMPARE(answer.status, 400);
    QVERIFY2(!answer.firstError("answers").isEmpty(), answer.body.constData());
}

void LocalServiceTest::appcastServedVerbatim()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Carriage returns and a two-byte UTF-8 character are in here on purpose: changed line ends, a
    // different encoding or a rewritten XML document would alter the bytes and fail the
    // comparison.
    const QByteArray appcast =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<rss version=\"2.0\" "
        "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\r\n"
        "<channel><title>Quorix Desktop \xc3\xa9</title>\r\n"
        "<item><title>Version 1.0.5</title><sparkle:version>1.0.5</sparkle:version>"
        "<enclosure url=\"https://example.invalid/quorix-1.0.5.dmg\" sparkle:version=\"1.0.5\" "
        "sparkle:os=\"macos\" "
        "sparkle:minimumSystemVersion=\"12.0\"/><sparkle:criticalUpdate/></item>\r\n"
        "</channel></rss>";
    QFile file(dir.filePath("appcast.xml"));
    // Opened without QIODevice::Text, so the line ends reach the disk as written above.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(appcast);
    // Closing flushes the file, so its whole content is on disk before the service starts.
    file.close();

    // Declared after the directory and therefore destroyed before it, so the file exists for as
    // long as the process may need it.
    LocalServiceProcess withAppcast;
    QVERIFY(withAppcast.start({"--appcast", file.fileName()}));
    const HttpAnswer answer = send(withAppcast.baseUrl(), "GET", kAppcastPath);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, appcast);
    QVERIFY(answer.contentType.contains("xml"));
}

void LocalServiceTest::appcastWithoutFileIsEmptyChannel()
{
    const HttpAnswer answer = get(kAppcastPath);
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.contentType.contains("xml"));

    // Reads the feed to its end and collects the element names. An error in the XML also ends the
    // loop, which is why hasError() is asked only afterwards.
    QXmlStreamReader xml(answer.body);
    QStringList elements;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            elements << xml.qualifiedName().toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The two outermost elements must still be there: without a feed file the service answers with
    // a valid channel that has no items, not with an error.
    QCOMPARE(elements.mid(0, 2), (QStringList{"rss", "channel"}));
    QVERIFY(!elements.contains("item"));
}

void LocalServiceTest::unknownPathsAreNotFound()
{
    // Three ways to miss: an unknown path, a known path without its closing slash, and a known
    // path with a method it does not serve. The last is answered with 404 as well, not with 405.
    for (const auto& [verb, path] : {std::pair<QByteArray, QString>{"GET", "/api/v1/nowhere/"},
                                     {"POST", "/api-token-auth"},
                                     {"DELETE", "/api/v1/my-account/"}}) {
        const HttpAnswer answer = send(service_.baseUrl(), verb, path, "{}");
        QCOMPARE(answer.status, 404);
        QCOMPARE(answer.object(), (QJsonObject{{"detail", "Not found."}}));
    }
}

void LocalServiceTest::requestLogHoldsNoSecrets()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString logPath = dir.filePath("requests.jsonl");
    LocalServiceProcess logged;
    // Started with the known secret, so that the log can be searched for it at the end.
    QVERIFY(logged.start({"--log-requests", logPath, "--secret", kSecret}));

    const QByteArray token =
        signIn(logged.baseUrl(), kDemoEmail, kDemoPassword).object()["token"].toString().toUtf8();
    QVERIFY(!token.isEmpty());
    send(logged.baseUrl(), "GET", "/api/v1/my-account/", {}, "JWT " + token);
    // Puts the password into the query, where a log of whole addresses would expose it. The
    // expected line for this request has the path alone.
    send(logged.baseUrl(), "GET", "/nowhere/?password=" + kDemoPassword);

    // Reads the file anew on each call, as the repeated check below needs. A file that does not
    // exist yet counts as no lines, and the empty piece after the last line break is removed.
    const auto lines = [&] {
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly))
            return QList<QByteArray>();
        QList<QByteArray> read = file.readAll().split('\n');
        read.removeAll(QByteArray());
        return read;
    };
    // Each line is written once its answer has gone out.
    QTRY_COMPARE(lines().size(), 3);

    // Compared as whole objects, so a logged line may hold the method, the path and the status and
    // nothing else.
    const QList<QJsonObject> expected{
        {{"method", "POST"}, {"path", "/api-token-auth/"}, {"status", 200}},
        {{"method", "GET"}, {"path", "/api/v1/my-account/"}, {"status", 200}},
        {{"method", "GET"}, {"path", "/nowhere/"}, {"status", 404}}};
    // A line is written after its answer has gone out, so the next request's
    // line may come first.
    QList<QJsonObject> written;
    for (const QByteArray& line : lines())
        written.append(QJsonDocument::fromJson(line).object());
    for (const QJsonObject& line : expected)
        QVERIFY2(written.contains(line),
                 QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    QFile file(logPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    QVERIFY(!all.contains(kDemoPassword.toUtf8()));
    // Searches for the signature part alone, which finds the token whether it was logged whole or
    // only in part.
    QVERIFY(!all.contains(token.split('.')[2]));
    QVERIFY(!all.contains(kSecret));
}

// Checks both ways to order a failure: by option at the start, which strikes the next request
// whatever its path, and by request at run time, limited to one path. In both cases one request
// uses it up.
void LocalServiceTest::failNextMakesOneRequestFail()
{
    LocalServiceProcess failing;
    QVERIFY(failing.start({"--fail-next", "503"}));
    const HttpAnswer injected = send(failing.baseUrl(), "GET", kAppcastPath);
    QCOMPARE(injected.status, 503);
    QVERIFY(!injected.object().value("detail").toString().isEmpty());
    QCOMPARE(send(failing.baseUrl(), "GET", kAppcastPath).status, 200);

    // Armed for signing in only. The feed request that follows must succeed and leave the failure
    // in place for the first sign-in; the second sign-in then works again.
    const HttpAnswer armed = send(failing.baseUrl(), "POST", "/local-service/fail-next/",
                                  compact({{"status", 500}, {"path", "/api-token-auth/"}}));
    QCOMPARE(armed.status, 204);
    QCOMPARE(send(failing.baseUrl(), "GET", kAppcastPath).status, 200);
    QCOMPARE(signIn(failing.baseUrl(), kDemoEmail, kDemoPassword).status, 500);
    QCOMPARE(signIn(failing.baseUrl(), kDemoEmail, kDemoPassword).status, 200);
}

void LocalServiceTest::busyNextAnswersAsABusyService()
{
    LocalServiceProcess busy;
    // Two busy answers are ordered, so the loop below uses up both and the third request gets
    // through.
    QVERIFY(busy.start({"--busy-next", "2", "--busy-status", "503", "--busy-retry-after", "7"}));
    for (int i = 0; i < 2; ++i) {
        const HttpAnswer answer = send(busy.baseUrl(), "GET", kAppcastPath);
        QCOMPARE(answer.status, 503);
        QCOMPARE(answer.header("Retry-After"), QByteArray("7"));
        QVERIFY(!answer.object().value("detail").toString().isEmpty());
    }
    QCOMPARE(send(busy.baseUrl(), "GET", kAppcastPath).status, 200);

    // Armed at run time: one path only, the wait as an HTTP date; the knob
    // itself is never busy.
    const QJsonObject knob{{"count", 1},
                           {"status", 429},
                           {"retry_after", 30},
                           {"as_date", true},
                           {"path", kAppcastPath}};
    QCOMPARE(send(busy.baseUrl(), "POST", "/local-service/busy-next/", compact(knob)).status, 204);
    // Another path neither gets the busy answer nor uses it up.
    QCOMPARE(signIn(busy.baseUrl(), kDemoEmail, kDemoPassword).status, 200);
    const HttpAnswer throttled = send(busy.baseUrl(), "GET", kAppcastPath);
    QCOMPARE(throttled.status, 429);
    // HTTP dates have English day and month names, so the C locale reads them whatever the
    // system's language is. 'GMT' is matched as plain text here, which leaves the result marked as
    // local time.
    const QDateTime until =
        QLocale::c().toDateTime(QString::fromLatin1(throttled.header("Retry-After")),
                                QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    QVERIFY2(until.isValid(), throttled.header("Retry-After").constData());
    // Takes the same date and time as UTC. From there to the present is about -30 seconds, and
    // adding 30 should give nearly 0. With a date 29 seconds ahead the sum is 1, within the 2
    // seconds allowed for rounding and delay.
    QVERIFY(qAbs(QDateTime(until.date(), until.time(), QTimeZone::utc())
                     .secsTo(QDateTime::currentDateTimeUtc()) +
                 30) <= 2);
    QCOMPARE(send(busy.baseUrl(), "GET", kAppcastPath).status, 200);

    // 500 is a failure but not a busy status, so the request is refused, as --busy-status 500 is
    // at the start.
    const QJsonObject bad{{"count", 1}, {"status", 500}};
    QCOMPARE(send(busy.baseUrl(), "POST", "/local-service/busy-next/", compact(bad)).status, 400);
}

void LocalServiceTest::compressesAsAFrontEnd_data()
{
    QTest::addColumn<QByteArray>("accepted");
    QTest::addColumn<QByteArray>("encoding"); // what the service answers in
    // Brotli is named last and still chosen: the service goes by its own preference, not by the
    // order in the header.
    QTest::newRow("brotli first") << QByteArray("gzip, deflate, br") << QByteArray("br");
    QTest::newRow("gzip") << QByteArray("gzip") << QByteArray("gzip");
    // A weight of q=0 rules an encoding out, so gzip is left although brotli is mentioned.
    QTest::newRow("brotli refused") << QByteArray("gzip, br;q=0") << QByteArray("gzip");
    QTest::newRow("anything") << QByteArray("*") << QByteArray("br");
    // The empty value stands for an answer without a Content-Encoding header.
    QTest::newRow("identity") << QByteArray("identity") << QByteArray();
}

// JSON answers and the full log come compressed as the client accepts them,
// the event stream never; decoded, they are the answers as they are.
void LocalServiceTest::compressesAsAFrontEnd()
{
    QFETCH(QByteArray, accepted);
    QFETCH(QByteArray, encoding);
    // Undoes the encoding named in the answer's header, and returns the body unchanged if none is
    // recognised. A stream that does not decode to its end gives a marker text, so that a partial
    // result cannot pass for the real one.
    const auto decoded = [&](const HttpAnswer& answer) {
        const auto known = ContentDecoder::encodingNamed(answer.header("Content-Encoding"));
        if (!known)
            return answer.body;
        ContentDecoder decoder(*known);
        decoder.feed(answer.body);
        QByteArray plain;
        const auto result = decoder.decode(std::numeric_limits<qsizetype>::max(),
                                           [&plain](QByteArray piece) { plain += piece; });
        return result == ContentDecoder::Result::complete ? plain : QByteArray("<corrupt>");
    };
    // Always names the accepted encodings itself, which keeps Qt from decompressing and lets the
    // tests see the raw body.
    const auto fetch = [&](const QString& path, const QByteArray& acceptEncoding) {
        return send(service_.baseUrl(), "GET", path, {}, "JWT " + demoToken_,
                    std::chrono::seconds(10), acceptEncoding);
    };

    const QString account = QStringLiteral("/api/v1/my-account/");
    const HttpAnswer compressed = fetch(account, accepted);
    QCOMPARE(compressed.status, 200);
    QCOMPARE(compressed.header("Content-Encoding"), encoding);
    // Asked for in the identity row too: a cache has to know that the answer depends on the
    // request header even when this one is not compressed.
    QCOMPARE(compressed.header("Vary"), QByteArray("Accept-Encoding"));
    QCOMPARE(decoded(compressed), fetch(account, "identity").body);
    // gzip at a middle level: the header says neither "best" nor "fastest".
    if (encoding == "gzip")
        QCOMPARE(int(compressed.body.at(8)), 0);

    // Creates a build through the service's own test endpoint, because the log and the event
    // stream below need the key of an existing one.
    const QString key = send(service_.baseUrl(), "POST", "/local-service/builds/",
                             compact({{"build_type", "ad-hoc"}}), "JWT " + demoToken_)
                            .object()
                            .value("key")
                            .toString();
    QVERIFY(!key.isEmpty());
    const QString fullLog = "/api/v1/builds/" + key + "/logs/";
    // Gives the build a log of 300000 bytes, enough for the size check below to mean something.
    QCOMPARE(send(service_.baseUrl(), "POST", "/local-service/builds/" + key + "/full-log/",
                  compact({{"bytes", 300000}}))
                 .status,
             200);
    const HttpAnswer log = fetch(fullLog, accepted);
    QCOMPARE(log.header("Content-Encoding"), encoding);
    QCOMPARE(decoded(log), fetch(fullLog, "identity").body);
    // A compressed log must be smaller than 75000 bytes, a quarter of its size. This catches an
    // answer that only claims to be compressed.
    if (!encoding.isEmpty())
        QVERIFY(log.body.size() < 300000 / 4);

    // Not sent through send(), which waits for a reply to finish, while an event stream may stay
    // open. Here it is enough that the status has arrived, since the headers are then known.
    QNetworkRequest events(service_.baseUrl().resolved(QUrl("/events/builds/" + key + "/logs")));
    events.setRawHeader("Authorization", "JWT " + demoToken_);
    events.setRawHeader("Accept-Encoding", accepted);
    QNetworkReply* stream = network_.get(events);
    QTRY_VERIFY(stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    QVERIFY(!stream->hasRawHeader("Content-Encoding"));
    // Ends the stream from this side, so it does not go on in the shared network manager during
    // later tests.
    stream->abort();
    stream->deleteLater();
}

void LocalServiceTest::keepsConnectionsAliveWhenAsked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("keptAlive");
    QTest::newRow("by default, one request per connection") << QStringList() << false;
    QTest::newRow("kept alive, closed when idle") << QStringList{"--keep-alive", "1"} << true;
}

// Two requests on one connection: the second is answered only on a kept-alive
// connection, which the service closes once idle.
void LocalServiceTest::keepsConnectionsAliveWhenAsked()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, keptAlive);
    LocalServiceProcess service;
    QVERIFY(service.start(arguments));
    // A plain socket, because QNetworkAccessManager manages its connections itself and would hide
    // whether the second request went over the same one.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(service.port()));
    QVERIFY(socket.waitForConnected(5000));
    // HTTP/1.1 keeps a connection open unless told otherwise, so the request needs no Connection
    // header. The identity encoding keeps the feed readable, so that its closing tag can be looked
    // for.
    const QByteArray request = "GET " + kAppcastPath.toLatin1() +
                               " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: identity\r\n\r\n";
    QByteArray received;
    connect(&socket, &QTcpSocket::readyRead, this, [&] { received += socket.readAll(); });
    socket.write(request);
    // The closing tag marks the end of the first answer. A connection closed early ends the wait
    // as well, and the count below then decides.
    QTRY_VERIFY(received.contains("</rss>") || socket.state() != QAbstractSocket::ConnectedState);
    QCOMPARE(received.count("HTTP/1.1 200"), 1);
    // Without keep-alive the service closes after the first answer, so this request must stay
    // unanswered.
    socket.write(request);
    // Both rows wait for the service to close, at once or after the idle time. Counting only then
    // makes sure that no late answer is missed.
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(received.count("HTTP/1.1 200"), keptAlive ? 2 : 1);
}

void LocalServiceTest::scaleSeedAnswersLongListsWhole()
{
    LocalServiceProcess seeded;
    QVERIFY(seeded.start({"--seed", "scale"}));
    const QByteArray token = signIn(seeded.baseUrl(), kDemoEmail, kDemoPassword)
                                 .object()
                                 .value("token")
                                 .toString()
                                 .toUtf8();
    QVERIFY(!token.isEmpty());
    // Long answers take their time on a busy machine.
    const auto list = [&](const QString& path) {
        const HttpAnswer answer =
            send(seeded.baseUrl(), "GET", path, {}, "JWT " + token, std::chrono::minutes(2));
        if (answer.status != 200)
            qWarning() << path << "answered" << answer.status;
        return answer.status == 200 ? answer.array() : QJsonArray();
    };

    // Every build at once, newest first, all ended, so that the client keeps them all.
    const QJsonArray builds = list("/api/v1/builds/?all=true");
    // Has to come before first() and last(), since a mismatch leaves the test here and they are
    // not called on an empty list.
    QCOMPARE(builds.size(), 10000);
    QCOMPARE(builds.first().toObject().value("name").toString(), QStringLiteral("build-10000"));
    QCOMPARE(builds.last().toObject().value("name").toString(), QStringLiteral("build-1"));
    // Collects the keys to show that the 10000 records are different builds and not one repeated.
    QSet<QString> buildKeys;
    for (const QJsonValue& build : builds) {
        buildKeys.insert(build.toObject().value("key").toString());
        QCOMPARE(build.toObject().value("creator").toString(), QStringLiteral("demo"));
        QVERIFY(!build.toObject().value("finish_time").isNull());
    }
    QCOMPARE(buildKeys.size(), 10000);

    const QJsonArray teams = list("/api/v1/teams/");
    QCOMPARE(teams.size(), 1000);
    for (const QJsonValue& team : teams) {
        QCOMPARE(team.toObject().value("manager").toObject().value("username").toString(),
                 QStringLiteral("demo"));
        QCOMPARE(team.toObject().value("members").toArray().size(), 2);
        QCOMPARE(team.toObject().value("applications").toArray().size(), 1);
    }

    const QJsonArray accounts = list("/api/v1/developer-accounts/");
    QCOMPARE(accounts.size(), 500);
    // 500 accounts with 10 applications each must give 5000 different bundle ids, the same number
    // that the applications list returns on its own.
    QSet<QString> bundleIds;
    for (const QJsonValue& account : accounts) {
        const QJsonArray applications = account.toObject().value("applications").toArray();
        QCOMPARE(applications.size(), 10);
        for (const QJsonValue& application : applications)
            bundleIds.insert(application.toObject().value("bundle_id").toString());
    }
    QCOMPARE(bundleIds.size(), 5000);
    QCOMPARE(list("/api/v1/applications/").size(), 5000);

    // The builds are the demo user's alone.
    const HttpAnswer alice = signIn(seeded.baseUrl(), "alice@quorix.local", "alice-password");
    QCOMPARE(alice.status, 200);
    const HttpAnswer aliceBuilds = send(seeded.baseUrl(), "GET", "/api/v1/builds/?all=true", {},
                                        "JWT " + alice.object().value("token").toString().toUtf8());
    // An error answer would give an empty array as well, so the status is checked before the
    // emptiness counts as proof.
    QCOMPARE(aliceBuilds.status, 200);
    QVERIFY(aliceBuilds.array().isEmpty());
}

void LocalServiceTest::stopsCleanlyOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void LocalServiceTest::stopsCleanlyOnSignal()
{
    QFETCH(int, signal);

    LocalServiceProcess running;
    QVERIFY(running.start());
    // A served request shows that the process is up and working before the signal is sent.
    QCOMPARE(signIn(running.baseUrl(), kDemoEmail, kDemoPassword).status, 200);
    // Sent straight to the process rather than through stop(), so that it is the signal that ends
    // it.
    QCOMPARE(::kill(static_cast<pid_t>(running.processId()), signal), 0);
    // Keeps the event loop running while it waits, and stop() is asked for its result only after
    // the process has ended.
    QTRY_VERIFY(!running.isRunning());
    QVERIFY(running.stop());
}

// Command lines that the service must refuse to start with: unknown names, values of the wrong
// kind or out of range, and missing files.
void LocalServiceTest::refusesBadOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown option") << QStringList{"--verbose"};
    QTest::newRow("port not a number") << QStringList{"--port", "http"};
    QTest::newRow("negative lifetime") << QStringList{"--token-lifetime", "-1"};
    QTest::newRow("negative refresh window") << QStringList{"--refresh-window", "-1"};
    // 200 is not a failure, so it cannot be ordered as one.
    QTest::newRow("fail-next with a success status") << QStringList{"--fail-next", "200"};
    QTest::newRow("appcast file missing") << QStringList{"--appcast", "/nonexistent/appcast.xml"};
    // The option stands last, with no value following it.
    QTest::newRow("option without value") << QStringList{"--secret"};
    QTest::newRow("unknown seed") << QStringList{"--seed", "everything"};
    QTest::newRow("unknown profile") << QStringList{"--profile", "staging"};
    QTest::newRow("negative latency") << QStringList{"--latency", "-1"};
    QTest::newRow("rate not a number") << QStringList{"--download-rate", "fast"};
    // One second over the hour, the first value that is too large.
    QTest::newRow("wait over an hour") << QStringList{"--prepare-seconds", "3601"};
    // This option is a plain switch, so a value attached with "=" is an error and is not ignored.
    QTest::newRow("flag with a value") << QStringList{"--redirect-downloads=yes"};
    QTest::newRow("busy with a status that is not busy") << QStringList{"--busy-status", "500"};
    QTest::newRow("busy wait not a number") << QStringList{"--busy-retry-after", "soon"};
}

void LocalServiceTest::refusesBadOptions()
{
    QFETCH(QStringList, arguments);

    LocalServiceProcess service;
    // start() must report the failure, and no process may be left running after it.
    QVERIFY(!service.start(arguments));
    QVERIFY(!service.isRunning());
}

// Runs with a QCoreApplication, so no display is needed; the network code still has its event
// loop.
QTEST_GUILESS_MAIN(LocalServiceTest)
#include "tst_local_service.moc"
