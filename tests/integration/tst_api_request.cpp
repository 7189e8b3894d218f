#include "commons/http/api_request.h"
#include "locator.h"
#include "scripted_http_server.h"
#include "user/models/token_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QtTest>

using Errors = QMap<QString, QString>;

class TestApiRequest : public QObject {
    Q_OBJECT
private:
    ScriptedHttpServer server_;

    void registerToken() { locator().registerSingleton(std::make_shared<TokenModel>(TokenModel{"tok-1"})); }

private slots:
    void initTestCase()
    {
        QVERIFY(server_.listen());
        qputenv("QUORIX_BASE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(server_.port()));
    }

    void init()
    {
        server_.clearRequests();
        registerToken();
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<int>("errorType"); // -1 for none
        QTest::addColumn<QString>("detail");
        QTest::addColumn<Errors>("errors");
        QTest::addColumn<QByteArray>("data"); // compact JSON of the payload, empty for none

        const auto answer = [](const QByteArray& status, const QByteArray& body,
                                const QByteArray& type = "application/json") {
            return ScriptedHttpServer::answer(status, body, type);
        };
        const int none = -1;
        const int format = int(APIErrors::formatError);
        const int fallback = int(APIErrors::defaultError);
        QTest::newRow("204 without body") << answer("HTTP/1.1 204 No Content", "", "") << false << none << "" << Errors{} << QByteArray("{}");
        QTest::newRow("array body") << answer("HTTP/1.1 200 OK", "[1,\"a\"]") << false << none << "" << Errors{} << QByteArray("[1,\"a\"]");
        QTest::newRow("detail only") << answer("HTTP/1.1 403 Forbidden", "{\"detail\":\"Nope\"}") << true << none << "Nope" << Errors{{"detail", "Nope"}} << QByteArray();
        QTest::newRow("field arrays")
            << answer("HTTP/1.1 400 Bad Request", "{\"password\":[\"too short\",\"too common\"],\"non_field_errors\":[\"x\"],\"n\":[3]}")
            << true << none << "" << Errors{{"password", "too short"}, {"non_field_errors", "x"}, {"n", "3"}} << QByteArray();
        QTest::newRow("error without body") << answer("HTTP/1.1 404 Not Found", "", "") << true << none << "" << Errors{} << QByteArray();
        QTest::newRow("html 502") << answer("HTTP/1.1 502 Bad Gateway", "<html>bad gateway</html>", "text/html") << true << format << "" << Errors{} << QByteArray();
        QTest::newRow("malformed utf-8") << answer("HTTP/1.1 200 OK", "{\"a\":\"\xff\xfe\"}") << true << format << "" << Errors{} << QByteArray();
        QTest::newRow("ascii charset with other bytes")
            << answer("HTTP/1.1 200 OK", "{\"a\":\"\xc3\xa9\"}", "application/json; charset=us-ascii") << true << format << "" << Errors{} << QByteArray();
        QTest::newRow("latin-1 charset reads the utf-8 json")
            << answer("HTTP/1.1 200 OK", "{\"a\":\"\xc3\xa9\"}", "application/json; charset=ISO-8859-1") << false << none << "" << Errors{} << QByteArray("{\"a\":\"\xc3\xa9\"}");
        QTest::newRow("no reason phrase") << answer("HTTP/1.1 400 ", "{\"detail\":\"why\"}") << true << none << "why" << Errors{{"detail", "why"}} << QByteArray();
        QTest::newRow("empty array member") << answer("HTTP/1.1 400 Bad Request", "{\"email\":[]}") << true << fallback << "" << Errors{} << QByteArray();
        QTest::newRow("detail not a text") << answer("HTTP/1.1 400 Bad Request", "{\"detail\":5}") << true << fallback << "" << Errors{} << QByteArray();
        QTest::newRow("error body not an object") << answer("HTTP/1.1 400 Bad Request", "[\"a\"]") << true << fallback << "" << Errors{} << QByteArray();
    }

    void answers()
    {
        QFETCH(QByteArray, raw);
        server_.enqueue(raw);
        const auto response = QCoro::waitFor(APIRequest::get(QStringLiteral("api/v1/thing/")));
        QTEST(response.hasError, "hasError");
        QTEST(response.errorType ? int(*response.errorType) : -1, "errorType");
        QTEST(response.detail, "detail");
        QTEST(response.errors, "errors");
        QFETCH(QByteArray, data);
        QCOMPARE(response.data.has_value(), !data.isEmpty());
        if (response.data)
            QCOMPARE(QJsonDocument(QJsonArray{*response.data}).toJson(QJsonDocument::Compact), "[" + data + "]");
    }

    void sendsTheHeadersAndJoinsThePath()
    {
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 201 Created", "{}"));
        QCoro::waitFor(APIRequest::post(QStringLiteral("api/v1/builds/?all=true")));
        QCOMPARE(server_.requests().size(), 1);
        const QByteArray request = server_.requests().first();
        QVERIFY(request.startsWith("POST /api/v1/builds/?all=true HTTP/1.1\r\n"));
        for (const char* header : {"authorization: JWT tok-1", "platform: linux", "accept: application/json",
                                   "accept-charset: utf-8", "content-type: application/json"})
            QVERIFY2(request.toLower().contains(QByteArray(header).toLower()), header);
        QVERIFY(request.endsWith("\r\n\r\n{}"));
    }

    void unauthenticatedPostSendsNoToken()
    {
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 200 OK", "{}"));
        QCoro::waitFor(APIRequest::post(QStringLiteral("api-token-auth/"), {{"email", "a@b.c"}}, false));
        QVERIFY(!server_.requests().first().toLower().contains("authorization"));
    }

    void deleteSendsAnEmptyObject()
    {
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 204 No Content", "", ""));
        const auto response = QCoro::waitFor(APIRequest::deleteRequest(QStringLiteral("api/v1/teams/3/")));
        QVERIFY(!response.hasError);
        QVERIFY(server_.requests().first().startsWith("DELETE /api/v1/teams/3/ "));
        QVERIFY(server_.requests().first().endsWith("{}"));
    }

    void withoutTokenNothingIsSent()
    {
        locator().unregister<TokenModel>();
        const auto response = QCoro::waitFor(APIRequest::get(QStringLiteral("api/v1/my-account/")));
        QVERIFY(response.hasError);
        QCOMPARE(response.errorType, std::optional(APIErrors::defaultError));
        QVERIFY(server_.requests().isEmpty());
    }

    void rawGetKeepsTheBytesOnlyOnSuccess()
    {
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 200 OK", "PK\x03\x04 not json", "application/zip"));
        const auto ok = QCoro::waitFor(APIRequest::getRaw(QStringLiteral("api/v1/builds/k/patch/")));
        QVERIFY(!ok.hasError);
        QCOMPARE(ok.data->body, QByteArray("PK\x03\x04 not json"));

        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 404 Not Found", "{\"detail\":\"Not found.\"}"));
        const auto missing = QCoro::waitFor(APIRequest::getRaw(QStringLiteral("api/v1/builds/k/patch/")));
        QVERIFY(missing.hasError);
        QCOMPARE(missing.detail, QStringLiteral("Not found."));
    }

    void refusedConnectionIsASocketError()
    {
        server_.close();
        const auto response = QCoro::waitFor(APIRequest::get(QStringLiteral("api/v1/my-account/")));
        QVERIFY(server_.listen(server_.port()));
        QCOMPARE(response.errorType, std::optional(APIErrors::socketError));
        QVERIFY(response.detail.isEmpty());
    }

    void multipartSendsFieldsTwiceAndStreamsTheFile()
    {
        QTemporaryFile archive;
        QVERIFY(archive.open());
        archive.write(QByteArray(256 * 1024, 'z'));
        archive.flush();

        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 201 Created", "{\"key\":\"b1\"}"));
        qint64 lastSent = 0;
        const APIRequest::Fields fields{{"name", "demo"}, {"count", 42}, {"archive", true}, {"flavor", QJsonValue()}};
        const auto response = QCoro::waitFor(APIRequest::multiPartRequest(
            QStringLiteral("api/v1/builds/"), {MultipartFile{"file", ".app.zip", archive.fileName()}}, fields,
            [&lastSent](qint64 sent, qint64) { lastSent = std::max(lastSent, sent); }));
        QVERIFY(!response.hasError);
        QCOMPARE(response.data->toObject().value("key").toString(), QStringLiteral("b1"));
        QVERIFY(lastSent > 256 * 1024);

        const QByteArray request = server_.requests().first();
        QVERIFY(request.contains("name=\"fields\"\r\n\r\n{\"name\":\"demo\",\"count\":42,\"archive\":true,\"flavor\":null}"));
        for (const char* part : {"name=\"name\"\r\n\r\ndemo\r\n", "name=\"count\"\r\n\r\n42\r\n",
                                 "name=\"archive\"\r\n\r\ntrue\r\n", "name=\"flavor\"\r\n\r\nnull\r\n",
                                 "name=\"file\"; filename=\".app.zip\""})
            QVERIFY2(request.contains(part), part);
        QVERIFY(!request.toLower().contains("accept-charset"));
    }

    void multipartRefusalCarriesTheReasonPhrase()
    {
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 400 Bad Request", "{\"detail\":\"Archive too big\"}"));
        const auto response = QCoro::waitFor(APIRequest::multiPartRequest(QStringLiteral("api/v1/builds/"), {}, {}));
        QVERIFY(response.hasError);
        QCOMPARE(response.detail, QStringLiteral("Bad Request"));
        QCOMPARE(response.errors.value("detail"), QStringLiteral("Archive too big"));
    }
};

QTEST_GUILESS_MAIN(TestApiRequest)
#include "tst_api_request.moc"
