#include "apple_development/services/apple_services.h"
#include "apple_development/services/application_services.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "scripted_http_server.h"
#include "user/services/token_manager.h"

#include <QTemporaryDir>
#include <QtTest>

// The requests of the developer-account and application services as they
// leave the client, and how their answers are read (scripted server).
class TestAppleServices : public QObject {
    Q_OBJECT
private:
    ScriptedHttpServer server_;
    QTemporaryDir dir_;

    QByteArray lastRequest() const { return server_.requests().last(); }

private slots:
    void initTestCase()
    {
        QVERIFY(server_.listen());
        qputenv("QUORIX_BASE_URL",
                QByteArray("http://127.0.0.1:") + QByteArray::number(server_.port()));
        TokenManager::registerToken(TokenModel{"tok-1"});
    }

    void init() { server_.clearRequests(); }

    void addSendsTheFormInOrderWithTheKeyFile()
    {
        // Bytes a text round trip would damage: NUL, CR LF, a lone high byte.
        const QByteArray key = QByteArray("-----BEGIN PRIVATE KEY-----\r\nAB\0CD\xff\n", 36) +
                               "-----END PRIVATE KEY-----\n";
        const QString path = dir_.filePath("AuthKey_KEY1234567.p8");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(key);
        file.close();

        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 201 Created", "{\"key\":\"k9\"}"));
        const auto response = QCoro::waitFor(
            AppleServices::developerAccountAdd(path, "6f1c0e2a-3b4d-4c5e-8f90-a1b2c3d4e5f6",
                                               "KEY1234567", "My \"team\"", "A1B2C3D4E5"));
        QVERIFY(!response.hasError);
        QCOMPARE(response.data, true);

        const QByteArray request = lastRequest();
        QVERIFY(request.startsWith("POST /api/v1/developer-accounts/ HTTP/1.1\r\n"));
        QVERIFY(request.contains("Authorization: JWT tok-1\r\n"));
        QVERIFY(request.toLower().contains("content-type: multipart/form-data; boundary="));
        QVERIFY(!request.toLower().contains("accept-charset"));

        const QList<QByteArray> parts{
            "name=\"fields\"\r\n\r\n{\"name\":\"My "
            "\\\"team\\\"\",\"apple_id\":\"A1B2C3D4E5\",\"api_key_id\":"
            "\"KEY1234567\",\"api_issuer_id\":\"6f1c0e2a-3b4d-4c5e-8f90-a1b2c3d4e5f6\"}\r\n",
            "name=\"name\"\r\n\r\nMy \"team\"\r\n",
            "name=\"apple_id\"\r\n\r\nA1B2C3D4E5\r\n",
            "name=\"api_key_id\"\r\n\r\nKEY1234567\r\n",
            "name=\"api_issuer_id\"\r\n\r\n6f1c0e2a-3b4d-4c5e-8f90-a1b2c3d4e5f6\r\n",
            "name=\"api_private_key\"; filename=\"AuthKey_KEY1234567.p8\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n" +
                key + "\r\n--"};
        qsizetype from = 0;
        for (const QByteArray& part : parts) {
            const qsizetype at = request.indexOf(part, from);
            QVERIFY2(at > from, part.left(40).constData());
            from = at + part.size() - 2;
        }
    }

    void addWithAnUnreadableKeyFileSendsNothing()
    {
        const auto response = QCoro::waitFor(AppleServices::developerAccountAdd(
            dir_.filePath("gone.p8"), "issuer", "KEY1234567", "Main", "A1B2C3D4E5"));
        QVERIFY(response.hasError);
        QCOMPARE(response.detail, L10n().appleAddPrivateKeyUnreadable());
        QVERIFY(server_.requests().isEmpty());
    }

    void keysGoIntoPathsAsOneSegment_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("requestLine");
        QTest::newRow("account delete")
            << 0 << QByteArray("DELETE /api/v1/developer-accounts/a%2Fb%20c%3F/ ");
        QTest::newRow("application delete")
            << 1 << QByteArray("DELETE /api/v1/applications/a%2Fb%20c%3F/ ");
        QTest::newRow("build number")
            << 2 << QByteArray("GET /api/v1/applications/a%2Fb%20c%3F/buildnumber ");
    }

    void keysGoIntoPathsAsOneSegment()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, requestLine);
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 200 OK", "null"));
        const QString key = QStringLiteral("a/b c?");
        if (which == 0)
            QVERIFY(!QCoro::waitFor(AppleServices::developerAccountDelete(key)).hasError);
        else if (which == 1)
            QVERIFY(!QCoro::waitFor(ApplicationServices::applicationDelete(key)).hasError);
        else
            QVERIFY(!QCoro::waitFor(ApplicationServices::getApplicationBuildNumber(key)).hasError);
        QVERIFY2(lastRequest().startsWith(requestLine), lastRequest().left(80).constData());
    }

    void createAndImportSendTheAppleCreateFlag()
    {
        for (const bool create : {true, false}) {
            server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 201 Created", "{}"));
            const auto response = QCoro::waitFor(
                create ? ApplicationServices::createApplication(" com.x.y", "k1", "App ")
                       : ApplicationServices::importApplication(" com.x.y", "k1", "App "));
            QVERIFY(!response.hasError);
            const QByteArray body = lastRequest().mid(lastRequest().indexOf("\r\n\r\n") + 4);
            const QJsonObject sent = QJsonDocument::fromJson(body).object();
            QCOMPARE(sent.value("apple_create").toBool(), create);
            QCOMPARE(sent.value("bundle_id").toString(), QStringLiteral(" com.x.y"));
            QCOMPARE(sent.value("account").toString(), QStringLiteral("k1"));
            QCOMPARE(sent.value("name").toString(), QStringLiteral("App "));
        }
    }

    void buildNumberAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<int>("number"); // -1 for none
        QTest::newRow("null") << QByteArray("null") << false << -1;
        QTest::newRow("integer") << QByteArray("12") << false << 12;
        QTest::newRow("text") << QByteArray("\"12\"") << true << -1;
        QTest::newRow("fraction") << QByteArray("1.5") << true << -1;
        QTest::newRow("too large") << QByteArray("1e12") << true << -1;
    }

    void buildNumberAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, hasError);
        QFETCH(int, number);
        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 200 OK", body));
        const auto response = QCoro::waitFor(ApplicationServices::getApplicationBuildNumber("a1"));
        QCOMPARE(response.hasError, hasError);
        if (hasError)
            return;
        QCOMPARE(response.data->has_value(), number >= 0);
        if (number >= 0)
            QCOMPARE(**response.data, number);
    }

    // A record of an unexpected shape is left out and the rest is kept; only
    // an answer that is not a list fails.
    void aMalformedRecordIsLeftOut()
    {
        server_.enqueue(ScriptedHttpServer::answer(
            "HTTP/1.1 200 OK",
            R"([{"key":"a1","name":"A","apple_name":"A","bundle_id":"com.a.a"},{"key":"a2","name":"B","apple_name":"B"}])"));
        const auto applications = QCoro::waitFor(ApplicationServices::getApplicationList());
        QVERIFY(!applications.hasError);
        QCOMPARE(applications.data->size(), 1);
        QCOMPARE(applications.data->front().key, QStringLiteral("a1"));

        server_.enqueue(ScriptedHttpServer::answer("HTTP/1.1 200 OK", R"({"key":"k1"})"));
        QVERIFY(QCoro::waitFor(AppleServices::getDeveloperAccountList()).hasError);
    }
};

QTEST_GUILESS_MAIN(TestAppleServices)
#include "tst_apple_services.moc"
