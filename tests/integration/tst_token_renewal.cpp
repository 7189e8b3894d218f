/*
 * Runs the request layer against a scripted local server and counts what arrives there, to fix how
 * often a call is sent and how often the token is renewed. Each test starts with the token "stale"
 * registered and a new SessionRenewal in the locator. A refused GET goes through that object,
 * which fetches "fresh" from the refresh address, and the GET is then repeated. The two flags of
 * the fake service steer it into refusing the renewal or the renewed token.
 */
#include "commons/http/access_renewal.h"
#include "commons/http/api_request.h"
#include "fake_platform.h"
#include "locator.h"
#include "scripted_http_server.h"
#include "test_files.h"
#include "user/services/session_renewal.h"
#include "user/services/token_manager.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

enum class Method { get, post, deleteRequest, upload };

// A service that accepts only the token "fresh", and renews "stale" into it
// unless told to refuse.
struct TokenCheckingService {
    ScriptedHttpServer server;
    // The flags are read when a request is answered, not when the answer is queued, so a test may
    // set them after init has already filled the script.
    bool refuseRenewal = false;
    bool refuseEveryToken = false;

    QByteArray answerFor(const QByteArray& request) const
    {
        // The refresh request is recognised before the token check, because it comes from a client
        // that does not yet hold "fresh" and would otherwise be refused as well.
        if (request.startsWith("POST /api-token-refresh/")) {
            if (refuseRenewal)
                return ScriptedHttpServer::answer("HTTP/1.1 401 Unauthorized",
                                                  "{\"detail\":\"Signature has expired.\"}");
            return ScriptedHttpServer::answer("HTTP/1.1 200 OK", "{\"token\":\"fresh\"}");
        }
        // The line end is part of the match, so a longer token that merely begins with "fresh" is
        // refused.
        if (refuseEveryToken || !request.contains("Authorization: JWT fresh\r\n"))
            return ScriptedHttpServer::answer("HTTP/1.1 401 Unauthorized",
                                              "{\"detail\":\"Signature has expired.\"}");
        return ScriptedHttpServer::answer("HTTP/1.1 200 OK", "[]");
    }

    // Queues a number of identical handlers, each of which works out its answer from the latest
    // request on arrival. The order in which GETs and renewals come in therefore need not be known
    // beforehand. The handlers capture this, so the service must outlive the queue.
    void script(int answers)
    {
        for (int i = 0; i < answers; ++i)
            server.enqueue([this](QTcpSocket* socket) {
                ScriptedHttpServer::trickled(answerFor(server.requests().last()), 1, {})(socket);
            });
    }

    // Counts by prefix, so "GET /api/v1/builds/" also matches the request with "?all=true" after
    // it, while the method in front keeps it apart from the upload to the same path.
    int received(const QByteArray& requestLine) const
    {
        int count = 0;
        for (const QByteArray& request : server.requests())
            count += request.startsWith(requestLine) ? 1 : 0;
        return count;
    }
};

} // namespace

// The request layer meets a refused token: a GET renews it once, sharing the
// renewal with the calls refused at the same time, and is sent again; any
// other call is not.
class TestTokenRenewal : public QObject {
    Q_OBJECT

    TokenCheckingService service_;
    FakePlatform platform_;
    QTemporaryDir dir_;
    std::shared_ptr<SessionRenewal> renewal_;

    // Hands back the task without waiting for it, which lets a test have several calls under way
    // at once.
    QCoro::Task<APIResponse<QJsonValue>> call(Method method)
    {
        switch (method) {
        case Method::get:
            return APIRequest::get(QStringLiteral("api/v1/builds/?all=true"));
        case Method::post:
            return APIRequest::post(QStringLiteral("api/v1/onboarding-answers/"));
        case Method::deleteRequest:
            return APIRequest::deleteRequest(QStringLiteral("api/v1/applications/k1/"));
        case Method::upload:
            return APIRequest::multiPartRequest(
                QStringLiteral("api/v1/builds/"),
                {{QStringLiteral("source"), QStringLiteral("app.zip"), dir_.filePath("app.zip")}},
                {});
        }
        Q_UNREACHABLE();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.server.listen());
        qputenv("QUORIX_BASE_URL",
                "http://127.0.0.1:" + QByteArray::number(service_.server.port()));
        platform_.install();
        // The upload case reads this file, so it has to exist before call is used with
        // Method::upload.
        writeTestFile(dir_.filePath("app.zip"), "PK");
    }

    void init()
    {
        service_.server.clearScript();
        service_.server.clearRequests();
        service_.refuseRenewal = false;
        service_.refuseEveryToken = false;
        // Forty is more than any test uses: the largest, six GETs at once, takes 6 refusals, 1
        // renewal and 6 repeats, 13 in all.
        service_.script(40);
        TokenManager::registerToken(TokenModel{QStringLiteral("stale")});
        // A refused renewal leaves the object inactive, so each test gets its own instead of
        // inheriting that state.
        renewal_ = std::make_shared<SessionRenewal>();
        renewal_->start();
        locator().registerSingleton<AccessRenewal>(renewal_);
    }

    void cleanup()
    {
        locator().unregister<AccessRenewal>();
        renewal_.reset();
        TokenManager::unregisterToken();
    }

    void refusedGetsShareOneRenewalAndAreSentAgain_data()
    {
        QTest::addColumn<int>("calls");
        QTest::newRow("one") << 1;
        QTest::newRow("six at once") << 6;
    }

    void refusedGetsShareOneRenewalAndAreSentAgain()
    {
        QFETCH(int, calls);
        // All tasks are started before the first is waited for. QCoro tasks begin running when
        // called, so the requests overlap and their refusals can meet in one renewal.
        std::vector<QCoro::Task<APIResponse<QJsonValue>>> running;
        for (int i = 0; i < calls; ++i)
            running.push_back(call(Method::get));
        for (auto& task : running) {
            const auto response = QCoro::waitFor(task);
            QVERIFY2(!response.hasError, qPrintable(response.detail));
        }
        QCOMPARE(service_.received("POST /api-token-refresh/"), 1);
        // Every GET is sent once with "stale" and once with "fresh": six calls make 12 GETs, but
        // still one renewal.
        QCOMPARE(service_.received("GET /api/v1/builds/"), 2 * calls);
        QCOMPARE(locator().get<TokenModel>()->token, QStringLiteral("fresh"));
        QVERIFY(platform_.secureStorage->items.value(TokenManager::storageKey).contains("fresh"));
    }

    void onlyAGetIsSentAgain_data()
    {
        QTest::addColumn<Method>("method");
        QTest::addColumn<QByteArray>("requestLine");
        QTest::newRow("POST") << Method::post << QByteArray("POST /api/v1/onboarding-answers/");
        QTest::newRow("DELETE") << Method::deleteRequest
                                << QByteArray("DELETE /api/v1/applications/k1/");
        QTest::newRow("upload") << Method::upload << QByteArray("POST /api/v1/builds/");
    }

    void onlyAGetIsSentAgain()
    {
        QFETCH(Method, method);
        QFETCH(QByteArray, requestLine);
        const auto response = QCoro::waitFor(call(method));
        QVERIFY(response.hasError);
        QCOMPARE(response.statusCode, 401);
        QCOMPARE(service_.received(requestLine), 1);
        // Zero renewals, not just no repeat: the 401 goes straight back to the caller.
        QCOMPARE(service_.received("POST /api-token-refresh/"), 0);
    }

    // Refused again with the renewed token: sent twice, never a third time.
    void aGetRefusedAfterRenewalIsReturned()
    {
        // The renewal still succeeds here, so the second refusal meets a client that already holds
        // "fresh".
        service_.refuseEveryToken = true;
        const auto response = QCoro::waitFor(call(Method::get));
        QCOMPARE(response.statusCode, 401);
        QCOMPARE(response.detail, QStringLiteral("Signature has expired."));
        QCOMPARE(service_.received("GET /api/v1/builds/"), 2);
        QCOMPARE(service_.received("POST /api-token-refresh/"), 1);
    }

    // The renewal's own refusal is not renewed: the session ends once.
    void aRefusedRenewalEndsTheSessionOnce()
    {
        service_.refuseRenewal = true;
        // The spy has to be connected before the calls start, or it could miss the signal.
        QSignalSpy refused(renewal_.get(), &SessionRenewal::refused);
        std::vector<QCoro::Task<APIResponse<QJsonValue>>> running;
        for (int i = 0; i < 3; ++i)
            running.push_back(call(Method::get));
        for (auto& task : running)
            QCOMPARE(QCoro::waitFor(task).statusCode, 401);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(service_.received("POST /api-token-refresh/"), 1);
        // Three and not six, since without a new token no GET is repeated.
        QCOMPARE(service_.received("GET /api/v1/builds/"), 3);
        QVERIFY(!renewal_->isActive());
        QVERIFY(!locator().isRegistered<TokenModel>());
    }
};

QTEST_GUILESS_MAIN(TestTokenRenewal)
#include "tst_token_renewal.moc"
