/*
 * Checks that sign-in requests follow the proxy variables of the environment: through the proxy,
 * past it when the host is listed as an exception, and into a socket error when the proxy is not
 * there. The client is given a host name that does not resolve, so a request can succeed only by
 * way of LoopbackProxy, which ignores the name and connects to loopback. The network is set up
 * once and the tests change the variables afterwards, so they rely on the proxy being looked up at
 * request time.
 */
#include "fake_platform.h"
#include "local_service_process.h"
#include "network_setup.h"
#include "user/services/token_manager.h"

#include <QCoroTask>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

// The service under a name that only the proxy knows: the client resolves no
// name when it goes through a proxy, and it never sends loopback addresses
// through one. The reserved ".test" domain never resolves elsewhere.
const QString serviceHost = QStringLiteral("quorix-service.test");

// A forwarding HTTP proxy on loopback: it records each request line it is
// asked to forward, sends the request on to the same port on loopback, in
// origin form with "Connection: close", and pipes the answer back.
class LoopbackProxy : public QObject {
public:
    QStringList forwarded;

    LoopbackProxy()
    {
        // No port is given, so the system picks a free one, which address() then reports.
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection())
                serve(client);
        });
    }

    QByteArray address() const
    {
        return "http://127.0.0.1:" + QByteArray::number(server_.serverPort());
    }

private:
    void serve(QTcpSocket* client)
    {
        client->setParent(this);
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            // Once forward has taken over, the bytes belong to its own readyRead handler and must
            // not be read as a new head.
            if (client->property("upstream").isValid())
                return;
            // Peeking leaves the bytes in the buffer, so a head that arrives in pieces is looked
            // at again from its start when more comes.
            QByteArray received = client->peek(client->bytesAvailable());
            const qsizetype headEnd = received.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            received = client->readAll();
            forward(client, received.left(headEnd), received.mid(headEnd + 4));
        });
    }

    void forward(QTcpSocket* client, const QByteArray& head, const QByteArray& rest)
    {
        QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.takeFirst().trimmed().split(' ');
        const QUrl target(QString::fromLatin1(requestLine.value(1)));
        forwarded.append(QString::fromLatin1(requestLine.value(0)) + ' ' + target.toString());

        // The client sends a proxy the target with scheme, host and port; the service gets the
        // path alone, as in "POST /api-token-auth/ HTTP/1.1".
        QByteArray upstreamHead = requestLine.value(0) + ' ' +
                                  target.path(QUrl::FullyEncoded).toLatin1() + " HTTP/1.1\r\n";
        for (const QByteArray& line : lines) {
            const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
            if (name != "connection" && name != "proxy-connection")
                upstreamHead += line.trimmed() + "\r\n";
        }
        // Makes the service close after its answer. That close is passed on to the client below
        // and marks the end, as the proxy reads no lengths.
        upstreamHead += "Connection: close\r\n\r\n";

        auto* upstream = new QTcpSocket(client);
        client->setProperty("upstream", true);
        connect(upstream, &QTcpSocket::readyRead, client,
                [client, upstream] { client->write(upstream->readAll()); });
        connect(client, &QTcpSocket::readyRead, upstream,
                [client, upstream] { upstream->write(client->readAll()); });
        // disconnectFromHost first sends what is still waiting to be written, so the end of the
        // answer is not lost.
        connect(upstream, &QTcpSocket::disconnected, client,
                [client] { client->disconnectFromHost(); });
        connect(upstream, &QTcpSocket::connected, upstream,
                [upstream, upstreamHead, rest] { upstream->write(upstreamHead + rest); });
        // Only the port of the target counts, since its host name resolves nowhere.
        upstream->connectToHost(QHostAddress::LocalHost, quint16(target.port()));
    }

    QTcpServer server_;
};

} // namespace

class TestProxy : public QObject {
    Q_OBJECT

    LocalServiceProcess service;
    FakePlatform platform;

    QString serviceAddress() const
    {
        return QStringLiteral("http://%1:%2").arg(serviceHost).arg(service.port());
    }

    APIResponse<TokenModel> signIn()
    {
        return QCoro::waitFor(TokenManager::generateNewToken("demo@quorix.local", "demo-password"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(service.start());
        qputenv("QUORIX_BASE_URL", serviceAddress().toUtf8());
        platform.install();
        setUpNetwork();
    }

    void init()
    {
        // Neither the settings of the machine nor those of the previous test may steer a request.
        for (const char* name : {"http_proxy", "https_proxy", "no_proxy"})
            qunsetenv(name);
    }

    void requestsGoThroughTheProxyTheEnvironmentNames()
    {
        LoopbackProxy proxy;
        qputenv("http_proxy", proxy.address());
        qputenv("https_proxy", proxy.address());
        const auto token = signIn();
        QVERIFY(!token.hasError);
        QVERIFY(!token.data->token.isEmpty());
        QCOMPARE(proxy.forwarded, QStringList{"POST " + serviceAddress() + "/api-token-auth/"});
    }

    void noProxyListsAddressesReachedDirectly()
    {
        LoopbackProxy proxy;
        qputenv("http_proxy", proxy.address());
        // The host comes second, so the whole list has to be read, not just its first entry.
        qputenv("no_proxy", "example.org," + serviceHost.toUtf8());
        // Directly, the name does not resolve.
        const auto token = signIn();
        QCOMPARE(token.errorType, std::optional(APIErrors::socketError));
        QVERIFY(proxy.forwarded.isEmpty());
    }

    void aProxyThatCannotBeReachedIsAFailure()
    {
        // Listening and closing again yields a port number at which nothing answers.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QByteArray address = "http://127.0.0.1:" + QByteArray::number(closed.serverPort());
        closed.close();
        qputenv("http_proxy", address);
        const auto token = signIn();
        QVERIFY(token.hasError);
        QCOMPARE(token.errorType, std::optional(APIErrors::socketError));
    }
};

QTEST_GUILESS_MAIN(TestProxy)
#include "tst_proxy.moc"
