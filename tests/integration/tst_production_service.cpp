// The production behaviour of quorix_local_service, spoken to over raw HTTP:
// downloads redirected to a storage origin that takes no token, stops that
// land later, event streams cut after a while, and generated full logs.

#include "../support/local_service_process.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtTest>

namespace {

// What send() keeps of a reply. The defaults stand when no reply finished in time, so status 0
// means no HTTP answer.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray location;
    // Stays -1 without a Content-Length header, which keeps "not announced" apart from an
    // announced 0.
    qint64 announcedLength = -1;

    // A body that isn't a JSON object gives an empty object, so lookups yield empty strings and
    // the comparisons fail.
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
};

// The text of a full log answer: one JSON string whose line ends are written as backslash and "n".
QString fullLogText(const QByteArray& body)
{
    // The brackets turn a bare JSON string into an array, a top level QJsonDocument accepts. A
    // body of "a\\nb" decodes to a, backslash, n, b, and the replacement then makes the line end.
    const QJsonArray wrapped = QJsonDocument::fromJson('[' + body + ']').array();
    // The fallback is 19 characters long, a size no data row asks for, so a malformed body fails
    // even the empty row.
    return wrapped.size() == 1 && wrapped[0].isString()
               ? wrapped[0].toString().replace(QStringLiteral("\\n"), QStringLiteral("\n"))
               : QStringLiteral("<not a JSON string>");
}

} // namespace

// All requests but the two event streams go through send(). initTestCase starts the service, signs
// in and leaves two builds behind, which the later tests share; a test that changes a build's
// status must start its own.
class ProductionServiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void downloadsAreRedirectedToStorage_data();
    void downloadsAreRedirectedToStorage();
    void generatedFullLogHasItsSize_data();
    void generatedFullLogHasItsSize();
    void stopLandsLater();
    void eventStreamsAreCut();

private:
    HttpAnswer send(const QUrl& url, const QByteArray& verb = "GET", const QByteArray& body = {},
                    bool withToken = true);
    // Resolves the path against the service and sends a JSON object even with GET, where it is
    // empty by default.
    HttpAnswer api(const QString& path, const QByteArray& verb = "GET",
                   const QJsonObject& body = {})
    {
        return send(service_.baseUrl().resolved(QUrl(path)), verb, QJsonDocument(body).toJson());
    }
    // The build started through the knob, once it reached the status.
    QString startedBuild(const QString& buildType, const QString& status);

    QNetworkAccessManager network_;
    LocalServiceProcess service_;
    // Empty until sign-in, which is how the sign-in request itself goes out without an
    // Authorization header.
    QByteArray token_;
    QString succeeded_;
    QString configuration_;
};

HttpAnswer ProductionServiceTest::send(const QUrl& url, const QByteArray& verb,
                                       const QByteArray& body, bool withToken)
{
    QNetworkRequest request(url);
    // Following redirects would hide the 302 and its Location, which the tests examine, and would
    // take the choice of sending the token out of their hands.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Bodies as they are, with their lengths.
    request.setRawHeader("Accept-Encoding", "identity");
    if (withToken && !token_.isEmpty())
        request.setRawHeader("Authorization", "JWT " + token_);
    QNetworkReply* reply = network_.sendCustomRequest(request, verb, body);
    // Makes the asynchronous call look synchronous: the loop ends when the reply finishes or after
    // 20 s, whichever comes first. The timer is bound to the loop and does nothing once it is
    // gone.
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    HttpAnswer answer;
    if (reply->isFinished()) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.location = reply->rawHeader("Location");
        bool announced = false;
        const qint64 length =
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
        answer.announcedLength = announced ? length : -1;
    }
    reply->deleteLater();
    return answer;
}

// Polls about every 100 ms for up to 30 s and returns the key, or an empty string if the status
// was never seen. The match is exact, so ask only for a status the build stays in longer than the
// gap between polls.
QString ProductionServiceTest::startedBuild(const QString& buildType, const QString& status)
{
    const QString key = api("/local-service/builds/", "POST", {{"build_type", buildType}})
                            .object()
                            .value("key")
                            .toString();
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (api("/api/v1/builds/" + key + "/").object().value("status_code").toString() == status)
            return key;
        QTest::qWait(100);
    }
    return {};
}

void ProductionServiceTest::initTestCase()
{
    // Every behaviour on, with the waits shortened after the profile.
    QVERIFY(service_.start({"--profile", "production", "--build-seconds", "1", "--store-seconds",
                            "0", "--prepare-seconds", "0.2", "--async-stop", "0.5",
                            "--drop-streams-every", "3"}));
    // Signing in comes before the builds, because send() adds the token only once it is set.
    token_ = send(service_.baseUrl().resolved(QUrl("/api-token-auth/")), "POST",
                  QJsonDocument(
                      QJsonObject{{"email", "demo@quorix.local"}, {"password", "demo-password"}})
                      .toJson())
                 .object()
                 .value("token")
                 .toString()
                 .toUtf8();
    QVERIFY(!token_.isEmpty());
    succeeded_ = startedBuild("ad-hoc", "succeeded");
    QVERIFY(!succeeded_.isEmpty());
    configuration_ = startedBuild("configuration", "config");
    QVERIFY(!configuration_.isEmpty());
}

void ProductionServiceTest::downloadsAreRedirectedToStorage_data()
{
    // %1 takes the build key in the test itself, where the second column picks which of the two
    // builds supplies it.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("build"); // the succeeded ad hoc build, else the configuration build
    QTest::newRow("full log") << "/api/v1/builds/%1/logs/" << true;
    QTest::newRow("IPA") << "/files/ipa/%1/Runner.ipa" << true;
    QTest::newRow("patch") << "/api/v1/builds/%1/patch/" << false;
    QTest::newRow("code") << "/api/v1/builds/%1/result/" << false;
}

void ProductionServiceTest::downloadsAreRedirectedToStorage()
{
    QFETCH(QString, path);
    QFETCH(bool, build);

    const HttpAnswer redirect = api(path.arg(build ? succeeded_ : configuration_));
    QCOMPARE(redirect.status, 302);
    const QUrl storage(QString::fromUtf8(redirect.location));
    QCOMPARE(storage.host(), QStringLiteral("127.0.0.1"));
    // QUrl gives -1 when no port is written, hence the first check; the second shows that storage
    // is an origin of its own.
    QVERIFY(storage.port() > 0 && storage.port() != service_.port());

    // Storage refuses a request that carries the token, so a client must drop its Authorization
    // header when it follows the redirect.
    const HttpAnswer withToken = send(storage);
    QCOMPARE(withToken.status, 400);
    QVERIFY(withToken.body.contains("<Error>"));

    const HttpAnswer file = send(storage, "GET", {}, false);
    QCOMPARE(file.status, 200);
    QVERIFY(!file.body.isEmpty());
    // Also fails when no length was announced, since -1 matches no body size.
    QCOMPARE(file.announcedLength, file.body.size());
    // The same address works a second time and gives the same bytes.
    QCOMPARE(send(storage, "GET", {}, false).body, file.body);
}

void ProductionServiceTest::generatedFullLogHasItsSize_data()
{
    QTest::addColumn<qint64>("bytes");
    // 0 and 1 are the edges; 1000 also reaches the check of the first and last line, and only
    // 3'000'000 reaches the check of escapes.
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("a few lines") << qint64(1000);
    QTest::newRow("many pieces") << qint64(3'000'000);
}

void ProductionServiceTest::generatedFullLogHasItsSize()
{
    QFETCH(qint64, bytes);

    // Each row sets a new log size on the same shared build, so the log must be fetched after this
    // call.
    QCOMPARE(api("/local-service/builds/" + succeeded_ + "/full-log/", "POST", {{"bytes", bytes}})
                 .status,
             200);
    const HttpAnswer redirect = api("/api/v1/builds/" + succeeded_ + "/logs/");
    const HttpAnswer log = send(QUrl(QString::fromUtf8(redirect.location)), "GET", {}, false);
    QCOMPARE(log.status, 200);
    const QString text = fullLogText(log.body);
    // The size counts decoded UTF-8, not the body: a line end is 1 byte here but 3 in the body,
    // and the rocket is 4 bytes against 12 as escapes.
    QCOMPARE(text.toUtf8().size(), bytes);
    // Logs of 0 or 1 byte have no room for the first line.
    if (bytes > 100) {
        QVERIFY(text.startsWith(QStringLiteral("[0] Cloning repository \"app.zip\"")));
        QVERIFY(text.endsWith(u'\n'));
    }
    if (bytes > 100'000) {
        // Beyond the first plane as a surrogate pair, line ends as backslash and "n".
        QVERIFY(log.body.contains("Uploading artifacts \\ud83d\\ude80\\\\n"));
        QVERIFY(text.contains(QStringLiteral("Uploading artifacts \U0001F680\n")));
    }
}

void ProductionServiceTest::stopLandsLater()
{
    // A build of its own, because stopping the shared one would break eventStreamsAreCut, which
    // expects it still in "config".
    const QString key = startedBuild("configuration", "config");
    QVERIFY(!key.isEmpty());
    QNetworkRequest streamRequest(
        service_.baseUrl().resolved(QUrl("/events/builds/" + key + "/logs")));
    streamRequest.setRawHeader("Authorization", "JWT " + token_);
    // Sent directly, since send() returns only when a reply has finished and this one must stay
    // open during the stop.
    QNetworkReply* stream = network_.get(streamRequest);
    QByteArray events;
    // Events may arrive split over several reads, so the text is collected and searched as a
    // whole.
    connect(stream, &QNetworkReply::readyRead, this, [&] { events += stream->readAll(); });
    // The status is known once the headers have arrived; waiting for it ensures the stream is open
    // before the stop is sent.
    QTRY_VERIFY(stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());

    const HttpAnswer stopped = api("/api/v1/builds/" + key + "/stop/", "POST");
    QCOMPARE(stopped.status, 200);
    // The stop is accepted with 200 while the build still reports its old status; the change
    // arrives later through the stream.
    QCOMPARE(stopped.object().value("status_code").toString(), QStringLiteral("config"));

    QTRY_VERIFY_WITH_TIMEOUT(events.contains("event: status\ndata: stopped\n"), 10000);
    QTRY_VERIFY(stream->isFinished());
    // After the stopped event the stream ends normally, unlike the cut in eventStreamsAreCut.
    QCOMPARE(stream->error(), QNetworkReply::NoError);
    QCOMPARE(api("/api/v1/builds/" + key + "/").object().value("status_code").toString(),
             QStringLiteral("stopped"));
    stream->deleteLater();
}

void ProductionServiceTest::eventStreamsAreCut()
{
    QNetworkRequest request(
        service_.baseUrl().resolved(QUrl("/events/builds/" + configuration_ + "/logs")));
    request.setRawHeader("Authorization", "JWT " + token_);
    QNetworkReply* stream = network_.get(request);
    // Nothing here stops the build or aborts the request, so the stream has to end from the
    // service's side.
    QTRY_VERIFY_WITH_TIMEOUT(stream->isFinished(), 10000);
    QVERIFY(stream->error() != QNetworkReply::NoError);
    // The build is still in "config": the broken stream says nothing about the build having ended.
    QCOMPARE(api("/api/v1/builds/" + configuration_ + "/").object().value("status_code").toString(),
             QStringLiteral("config"));
    stream->deleteLater();
}

QTEST_GUILESS_MAIN(ProductionServiceTest)
#include "tst_production_service.moc"
