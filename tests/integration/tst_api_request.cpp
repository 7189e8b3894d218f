#include "builds/services/build_services.h"
#include "commons/http/access_token.h"
#include "commons/http/api_request.h"
#include "commons/http/http_limits.h"
#include "locator.h"
#include "scripted_http_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

using Errors = QMap<QString, QString>;

class FixedAccessToken : public AccessToken {
public:
    QString value() const override { return QStringLiteral("tok-1"); }
};

class TestApiRequest : public QObject {
    Q_OBJECT
private:
    ScriptedHttpServer server_;

    void registerToken()
    {
        locator().registerSingleton<AccessToken>(std::make_shared<FixedAccessToken>());
    }

    // Sends a GET and compares its result with the test's row.
    void checkAnswer()
    {
        const auto response = QCoro::waitFor(APIRequest::get(QStringLiteral("api/v1/thing/")));
        QTEST(response.hasError, "hasError");
        QTEST(response.errorType ? int(*response.errorType) : -1, "errorType");
        QTEST(response.detail, "detail");
        QTEST(response.errors, "errors");
        QFETCH(QByteArray, data);
        QCOMPARE(response.data.has_value(), !data.isEmpty());
        if (response.data)
            QCOMPARE(QJsonDocument(QJsonArray{*response.data}).toJson(QJsonDocument::Compact),
                     "[" + data + "]");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(server_.listen());
        qputenv("QUORIX_BASE_URL",
                QByteArray("http://127.0.0.1:") + QByteArray::number(server_.port()));
        qputenv("QUORIX_REQUEST_TIMEOUT_MS", "400");
        qputenv("QUORIX_TRANSFER_IDLE_TIMEOUT_MS", "400");
        qputenv("QUORIX_SERVICE_WAIT_TIMEOUT_MS", "400");
    }

    void init()
    {
        server_.clearRequests();
        registerToken();
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<int>("errorType"); // -1 for none
        QTest::addColumn<QString>("detail");
        QTest::addColumn<Errors>("errors");
        QTest::addColumn<QByteArray>("data"); // compact JSON of the payload, empty for none

        const QByteArray json = "application/json";
        const int none = -1;
        const int format = int(APIErrors::formatError);
        const int fallback = int(APIErrors::defaultError);
        QTest::newRow("204 without body")
            << QByteArray("HTTP/1.1 204 No Content") << QByteArray() << QByteArray() << false
            << none << "" << Errors{} << QByteArray("{}");
        QTest::newRow("array body")
            << QByteArray("HTTP/1.1 200 OK") << QByteArray("[1,\"a\"]") << json << false << none
            << "" << Errors{} << QByteArray("[1,\"a\"]");
        QTest::newRow("detail only")
            << QByteArray("HTTP/1.1 403 Forbidden") << QByteArray("{\"detail\":\"Nope\"}") << json
            << true << none << "Nope" << Errors{{"detail", "Nope"}} << QByteArray();
        QTest::newRow("field arrays")
            << QByteArray("HTTP/1.1 400 Bad Request")
            << QByteArray("{\"password\":[\"too short\",\"too "
                          "common\"],\"non_field_errors\":[\"x\"],\"n\":[3]}")
            << json << true << none << ""
            << Errors{{"password", "too short"}, {"non_field_errors", "x"}, {"n", "3"}}
            << QByteArray();
        QTest::newRow("error without body")
            << QByteArray("HTTP/1.1 404 Not Found") << QByteArray() << QByteArray() << true << none
            << "" << Errors{} << QByteArray();
        QTest::newRow("html 502") << QByteArray("HTTP/1.1 502 Bad Gateway")
                                  << QByteArray("<html>bad gateway</html>")
                                  << QByteArray("text/html") << true << format << "" << Errors{}
                                  << QByteArray();
        QTest::newRow("malformed utf-8")
            << QByteArray("HTTP/1.1 200 OK") << QByteArray("{\"a\":\"\xff\xfe\"}") << json << true
            << format << "" << Errors{} << QByteArray();
        QTest::newRow("ascii charset with other bytes")
            << QByteArray("HTTP/1.1 200 OK") << QByteArray("{\"a\":\"\xc3\xa9\"}")
            << QByteArray("application/json; charset=us-ascii") << true << format << "" << Errors{}
            << QByteArray();
        QTest::newRow("latin-1 charset reads the utf-8 json")
            << QByteArray("HTTP/1.1 200 OK") << QByteArray("{\"a\":\"\xc3\xa9\"}")
            << QByteArray("application/json; charset=ISO-8859-1") << false << none << "" << Errors{}
            << QByteArray("{\"a\":\"\xc3\xa9\"}");
        QTest::newRow("no reason phrase")
            << QByteArray("HTTP/1.1 400 ") << QByteArray("{\"detail\":\"why\"}") << json << true
            << none << "why" << Errors{{"detail", "why"}} << QByteArray();
        QTest::newRow("empty array member")
            << QByteArray("HTTP/1.1 400 Bad Request") << QByteArray("{\"email\":[]}") << json
            << true << fallback << "" << Errors{} << QByteArray();
        QTest::newRow("detail not a text")
            << QByteArray("HTTP/1.1 400 Bad Request") << QByteArray("{\"detail\":5}") << json
            << true << fallback << "" << Errors{} << QByteArray();
        QTest::newRow("error body not an object")
            << QByteArray("HTTP/1.1 400 Bad Request") << QByteArray("[\"a\"]") << json << true
            << fallback << "" << Errors{} << QByteArray();
    }

    void answers()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        server_.enqueue(ScriptedHttpServer::answer(status, body, contentType));
        checkAnswer();
    }

    // An answer too long to decode on the window's thread is decoded elsewhere
    // into the same result: the same answers, made long with white space.
    void longAnswersComeOutAsShortOnes_data() { answers_data(); }

    void longAnswersComeOutAsShortOnes()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        if (body.isEmpty())
            QSKIP("an empty answer is never long");
        const QByteArray padding(HttpLimits::maxInlineDecodeBytes, ' ');
        server_.enqueue(ScriptedHttpServer::answer(status, padding + body + padding, contentType));
        checkAnswer();
    }

    void sendsTheHeadersAndJoinsThePath()
    {
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 201 Created", "{}"));
        QCoro::waitFor(APIRequest::post(QStringLiteral("api/v1/builds/?all=true")));
        QCOMPARE(server_.requests().size(), 1);
        const QByteArray request = server_.requests().first();
        QVERIFY(request.startsWith("POST /api/v1/builds/?all=true HTTP/1.1\r\n"));
        for (const char* header :
             {"authorization: JWT tok-1", "platform: linux", "accept: application/json",
              "accept-charset: utf-8", "content-type: application/json",
              "accept-encoding: gzip, deflate, br"})
            QVERIFY2(request.toLower().contains(QByteArray(header).toLower()), header);
        QVERIFY(request.endsWith("\r\n\r\n{}"));
    }

    // Every request tells the service which client sends it; only the event
    // stream asks for its body as it is.
    void everyRequestSaysWhoSendsIt_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<QByteArray>("acceptEncoding");
        QTest::newRow("JSON call") << 0 << QByteArray("gzip, deflate, br");
        QTest::newRow("download") << 1 << QByteArray("gzip, deflate, br");
        QTest::newRow("event stream") << 2 << QByteArray("identity");
    }

    void everyRequestSaysWhoSendsIt()
    {
        QFETCH(int, request);
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 200 OK", "{}"));
        if (request == 0) {
            QCoro::waitFor(APIRequest::get(QStringLiteral("api/v1/thing/")));
        } else if (request == 1) {
            QTemporaryDir folder;
            QCoro::waitFor(APIRequest::download(QStringLiteral("api/v1/thing/"),
                                                folder.filePath(QStringLiteral("f"))));
        } else {
            std::unique_ptr<BuildEventStream> stream(
                BuildServices::buildSSEClient(QStringLiteral("k"), nullptr));
            QVERIFY(QSignalSpy(stream.get(), &BuildEventStream::ended).wait(5000));
        }
        QCOMPARE(server_.requests().size(), 1);
        const QByteArray sent = server_.requests().first().toLower();
        const QByteArray agent = "user-agent: quorix-desktop/" QUORIX_VERSION " (";
        QVERIFY2(sent.contains(agent.toLower()), sent.constData());
        QVERIFY2(sent.contains("; qt " + QByteArray(qVersion()) + ")\r\n"), sent.constData());
        QFETCH(QByteArray, acceptEncoding);
        QVERIFY2(sent.contains("accept-encoding: " + acceptEncoding + "\r\n"), sent.constData());
    }

    void unauthenticatedPostSendsNoToken()
    {
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 200 OK", "{}"));
        QCoro::waitFor(
            APIRequest::post(QStringLiteral("api-token-auth/"), {{"email", "a@b.c"}}, false));
        QVERIFY(!server_.requests().first().toLower().contains("authorization"));
    }

    void deleteSendsAnEmptyObject()
    {
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 204 No Content", "", ""));
        const auto response =
            QCoro::waitFor(APIRequest::deleteRequest(QStringLiteral("api/v1/teams/3/")));
        QVERIFY(!response.hasError);
        QVERIFY(server_.requests().first().startsWith("DELETE /api/v1/teams/3/ "));
        QVERIFY(server_.requests().first().endsWith("{}"));
    }

    void withoutTokenNothingIsSent()
    {
        locator().unregister<AccessToken>();
        const auto response = QCoro::waitFor(APIRequest::get(QStringLiteral("api/v1/my-account/")));
        QVERIFY(response.hasError);
        QCOMPARE(response.errorType, std::optional(APIErrors::defaultError));
        QVERIFY(server_.requests().isEmpty());
    }

    void refusedConnectionIsASocketError()
    {
        server_.close();
        const auto response = QCoro::waitFor(APIRequest::get(QStringLiteral("api/v1/my-account/")));
        QVERIFY(server_.listen(server_.port()));
        QCOMPARE(response.errorType, std::optional(APIErrors::socketError));
        QVERIFY(response.detail.isEmpty());
    }

    void jsonCallWithoutAnswerTimesOut()
    {
        server_.enqueueSilence();
        const auto response = QCoro::waitFor(APIRequest::post(QStringLiteral("api-token-auth/")));
        QVERIFY(response.hasError);
        QCOMPARE(response.errorType, std::optional(APIErrors::timeOutError));
        QVERIFY(response.detail.isEmpty());
    }

    void jsonCallIsLimitedAsAWhole()
    {
        // Progress every 150 ms, but the whole answer takes longer than the limit.
        server_.enqueueTrickled(
            ScriptedHttpServer::answer("HTTP/1.1 200 OK", QByteArray(40, ' ') + "{}"), 5,
            std::chrono::milliseconds(150));
        const auto response = QCoro::waitFor(APIRequest::get(QStringLiteral("api/v1/my-account/")));
        QCOMPARE(response.errorType, std::optional(APIErrors::timeOutError));
    }

    void downloadRunsAsLongAsItProgresses()
    {
        const QByteArray body(64, 'p');
        server_.enqueueTrickled(
            ScriptedHttpServer::answer("HTTP/1.1 200 OK", body, "application/zip"), 5,
            std::chrono::milliseconds(150));
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("quorix.patch"));
        const auto response =
            QCoro::waitFor(APIRequest::download(QStringLiteral("api/v1/builds/k/patch/"), target));
        QVERIFY(!response.hasError);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), body);
    }

    void stalledTransfersTimeOut()
    {
        // The second half of the answer comes long after the time-out.
        server_.enqueueTrickled(
            ScriptedHttpServer::answer("HTTP/1.1 200 OK", QByteArray(1000, 'p'), "application/zip"),
            2, std::chrono::minutes(1));
        QTemporaryDir folder;
        const auto download =
            QCoro::waitFor(APIRequest::download(QStringLiteral("api/v1/builds/k/patch/"),
                                                folder.filePath(QStringLiteral("quorix.patch"))));
        QCOMPARE(download.errorType, std::optional(APIErrors::timeOutError));

        server_.enqueueSilence();
        const auto upload =
            QCoro::waitFor(APIRequest::multiPartRequest(QStringLiteral("api/v1/builds/"), {}, {}));
        QCOMPARE(upload.errorType, std::optional(APIErrors::timeOutError));
    }

    void multipartSendsFieldsTwiceAndStreamsTheFile()
    {
        QTemporaryFile archive;
        QVERIFY(archive.open());
        archive.write(QByteArray(256 * 1024, 'z'));
        archive.flush();

        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 201 Created", "{\"key\":\"b1\"}"));
        qint64 lastSent = 0;
        QObject receiver;
        const APIRequest::Fields fields{
            {"name", "demo"}, {"count", 42}, {"archive", true}, {"flavor", QJsonValue()}};
        const auto response = QCoro::waitFor(
            APIRequest::multiPartRequest(QStringLiteral("api/v1/builds/"),
                                         {MultipartFile{"file", ".app.zip", archive.fileName()}},
                                         fields, {&receiver, [&lastSent](qint64 sent, qint64) {
                                                      lastSent = std::max(lastSent, sent);
                                                  }}));
        QVERIFY(!response.hasError);
        QCOMPARE(response.data->toObject().value("key").toString(), QStringLiteral("b1"));
        QVERIFY(lastSent > 256 * 1024);

        const QByteArray request = server_.requests().first();
        QVERIFY(request.contains("name=\"fields\"\r\n\r\n{\"name\":\"demo\",\"count\":42,"
                                 "\"archive\":true,\"flavor\":null}"));
        for (const char* part :
             {"name=\"name\"\r\n\r\ndemo\r\n", "name=\"count\"\r\n\r\n42\r\n",
              "name=\"archive\"\r\n\r\ntrue\r\n", "name=\"flavor\"\r\n\r\nnull\r\n",
              "name=\"file\"; filename=\".app.zip\""})
            QVERIFY2(request.contains(part), part);
        QVERIFY(!request.toLower().contains("accept-charset"));
    }

    void progressStopsWhenItsReceiverIsGone()
    {
        QTemporaryFile archive;
        QVERIFY(archive.open());
        archive.write(QByteArray(4 * 1024 * 1024, 'z'));
        archive.flush();
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 201 Created", "{}"));

        auto* receiver = new QObject;
        int reportsAfterward = 0;
        bool gone = false;
        connect(receiver, &QObject::destroyed, [&gone] { gone = true; });
        const auto response = QCoro::waitFor(
            APIRequest::multiPartRequest(QStringLiteral("api/v1/builds/"),
                                         {MultipartFile{"file", ".app.zip", archive.fileName()}},
                                         {}, {receiver, [&, receiver](qint64, qint64) {
                                                  reportsAfterward += gone ? 1 : 0;
                                                  receiver->deleteLater();
                                              }}));
        QVERIFY(!response.hasError);
        QVERIFY(gone);
        QCOMPARE(reportsAfterward, 0);
    }

    void multipartRefusalCarriesTheReasonPhrase_data()
    {
        QTest::addColumn<QByteArray>("statusLine");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("detail");
        QTest::newRow("reason phrase")
            << QByteArray("HTTP/1.1 400 Bad Request")
            << QByteArray("{\"detail\":\"Archive too big\"}") << "Bad Request";
        QTest::newRow("no phrase: body detail")
            << QByteArray("HTTP/1.1 400 ") << QByteArray("{\"detail\":\"Archive too big\"}")
            << "Archive too big";
        QTest::newRow("no phrase, no detail")
            << QByteArray("HTTP/1.1 413 ") << QByteArray("{\"file\":[\"too big\"]}") << "HTTP 413";
    }
    void multipartRefusalCarriesTheReasonPhrase()
    {
        QFETCH(QByteArray, statusLine);
        QFETCH(QByteArray, body);
        server_.enqueue(ScriptedHttpServer::answer(statusLine, body));
        const auto response =
            QCoro::waitFor(APIRequest::multiPartRequest(QStringLiteral("api/v1/builds/"), {}, {}));
        QVERIFY(response.hasError);
        QTEST(response.detail, "detail");
        QCOMPARE(response.statusCode, statusLine.mid(9, 3).toInt());
    }
};

QTEST_GUILESS_MAIN(TestApiRequest)
#include "tst_api_request.moc"
