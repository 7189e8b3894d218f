#include "builds/provider/build_provider.h"
#include "builds/view_models/build_detail_view_model.h"
#include "fake_platform.h"
#include "scripted_http_server.h"
#include "user/models/token_model.h"
#include "user/services/token_manager.h"

#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

QByteArray buildAnswer(const QByteArray& status)
{
    return ScriptedHttpServer::answer(
        "HTTP/1.1 200 OK", R"({"key":"b1","name":"First","status_code":")" + status + R"("})");
}

QByteArray requestLine(const QByteArray& request)
{
    return request.left(request.indexOf("\r\n"));
}

} // namespace

// When a build ends on its detail screen, its final status event and the end
// of its event stream each make the screen fetch the build; the service may
// answer those fetches in either order. The full log is read once, whichever
// answer tells first that the build ended; again when that reading failed, or
// when the user asks.
class TestBuildEnd : public QObject {
    Q_OBJECT
private:
    ScriptedHttpServer service_;
    FakePlatform platform_;
    BuildProvider provider_;
    QTcpSocket* stream_ = nullptr;
    QList<QTcpSocket*> buildFetches_;
    QByteArray logAnswer_;

    // Holds the event stream and the fetches of the build, answers the full log.
    void route(QTcpSocket* socket)
    {
        const QByteArray line = requestLine(service_.requests().last());
        if (line.contains(" /events/")) {
            stream_ = socket;
        } else if (line.contains("/logs/ ")) {
            socket->write(logAnswer_);
            socket->disconnectFromHost();
        } else {
            buildFetches_.append(socket);
        }
    }

    int logReadings() const
    {
        int count = 0;
        for (const QByteArray& request : service_.requests())
            count += requestLine(request).contains("/logs/ ");
        return count;
    }

    static void answer(QTcpSocket* socket, const QByteArray& raw)
    {
        socket->write(raw);
        socket->disconnectFromHost();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service_.listen());
        qputenv("QUORIX_BASE_URL", "http://127.0.0.1:" + QByteArray::number(service_.port()));
        TokenManager::registerToken(TokenModel{"tok-secret"});
        platform_.install();
    }

    void fullLogReadOnceWhenTheBuildEnds_data()
    {
        QTest::addColumn<bool>("statusAnsweredFirst");
        QTest::addColumn<bool>("firstReadingFails");
        QTest::addColumn<int>("readings");
        QTest::newRow("status answered first") << true << false << 1;
        QTest::newRow("end of stream answered first") << false << false << 1;
        QTest::newRow("first reading fails, the other answer reads again") << true << true << 2;
    }

    void fullLogReadOnceWhenTheBuildEnds()
    {
        QFETCH(bool, statusAnsweredFirst);
        QFETCH(bool, firstReadingFails);
        QFETCH(int, readings);
        service_.clearScript();
        service_.clearRequests();
        stream_ = nullptr;
        buildFetches_.clear();
        for (int i = 0; i < 20; ++i)
            service_.enqueue([this](QTcpSocket* socket) { route(socket); });
        const QByteArray fullLog = ScriptedHttpServer::answer("HTTP/1.1 200 OK", R"("full log")");
        logAnswer_ = firstReadingFails
                         ? ScriptedHttpServer::answer("HTTP/1.1 500 Internal Server Error", "{}")
                         : fullLog;

        Build opened = *Build::fromJson(QJsonObject{{"key", "b1"}, {"name", "First"}});
        opened.statusCode = QStringLiteral("in_progress");
        BuildDetailViewModel model(provider_, opened, std::nullopt, false);
        model.setRetryDelays(10ms, 10ms);
        QTRY_VERIFY(stream_ && buildFetches_.size() == 1);
        answer(buildFetches_[0], buildAnswer("in_progress"));
        QTRY_VERIFY(!model.isLoading());

        // The final status and the end of the stream come in one piece.
        answer(stream_, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n"
                        "Connection: close\r\n\r\nevent: status\ndata: failed\n\n");
        QTRY_COMPARE(buildFetches_.size(), 3);
        const int first = statusAnsweredFirst ? 1 : 2;
        answer(buildFetches_[first], buildAnswer("failed"));
        QTRY_COMPARE(logReadings(), 1);
        QTRY_VERIFY(!model.isLoadingFullLog());
        logAnswer_ = fullLog;
        answer(buildFetches_[3 - first], buildAnswer("failed"));
        QTRY_VERIFY(model.lastBuildInfo() && model.lastBuildInfo()->hasFailed());
        QTest::qWait(200);
        QCOMPARE(logReadings(), readings);
        QVERIFY(model.logs().text().contains(QStringLiteral("full log")));

        // The user asks for it again.
        model.fetchLogs();
        QTRY_COMPARE(logReadings(), readings + 1);
    }
};

QTEST_MAIN(TestBuildEnd)
#include "tst_build_end.moc"
