// The SSH tunnel of a configuration build against the local service's simulated
// build machines, a stock OpenSSH sshd (as on a Mac) and the service's own
// libssh server: bytes both ways through the remote port forward, many
// connections at once, half-close, keep-alives, and the refusals.

#include "../support/build_machine_kind.h"
#include "../support/digest_target.h"
#include "../support/local_service_process.h"
#include "builds/services/ssh_tunnel.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct Machine {
    QString host;
    int port = 0;
    QString password;
};

// Size must be a multiple of 4: fillRange() writes size / 4 whole 32-bit words, and a remainder
// would stay uninitialized. The sizes used here, such as 100 * 1024 + i * 4096, all meet that.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Polls without blocking, so that this thread keeps delivering events while the exchange runs on
// its own thread. Gives up after 20 seconds with false; on true the result is still in the future
// for the caller to get(). After a timeout the test lingers at its return, since the destructor of
// a future from std::launch::async blocks until the thread has finished.
template <class T> bool waitFor(std::future<T>& future)
{
    QElapsedTimer timer;
    timer.start();
    while (future.wait_for(0ms) != std::future_status::ready) {
        if (timer.hasExpired(20000))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The rows of a test that runs against both kinds of build machine.
void addMachineRows()
{
    // Name and type must match the QFETCH(QString, machine) of the tests. The value serves twice:
    // it decides whether the row is skipped, and it goes to the service as the "machine" knob.
    QTest::addColumn<QString>("machine");
    QTest::newRow("openssh") << QStringLiteral("openssh");
    QTest::newRow("libssh") << QStringLiteral("libssh");
}

} // namespace

// A macro and not a function because QSKIP returns from the function it expands in, which has to
// be the test itself. Rows for a machine other than openssh pass straight through.
#define SKIP_UNLESS_SERVED(machine)                                                                \
    if ((machine) == QLatin1String("openssh") && !BuildMachineKind::openssh())                     \
    QSKIP(qPrintable(BuildMachineKind::opensshSkipReason()))

// One service process serves the whole class, while each test row starts a machine of its own, so
// the counters a test reads come from its own tunnels.
class TestSshTunnel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // both must stay private slots with matching names.
    void forwardsBothWaysWithHalfClose_data() { addMachineRows(); }
    void forwardsBothWaysWithHalfClose();
    void carriesFiftyConcurrentConnections_data() { addMachineRows(); }
    void carriesFiftyConcurrentConnections();
    void connectionAsSoonAsThePortListensIsCarried_data();
    void connectionAsSoonAsThePortListensIsCarried();
    void keepsForwardingWhenTheLocalTargetRefuses_data() { addMachineRows(); }
    void keepsForwardingWhenTheLocalTargetRefuses();
    void keepAlivesKeepTheSession_data() { addMachineRows(); }
    void keepAlivesKeepTheSession();
    void wrongPasswordFailsTheTunnel_data() { addMachineRows(); }
    void wrongPasswordFailsTheTunnel();
    void changedHostKeyIsRefusedBeforeThePassword();

private:
    Machine startMachine(const QJsonObject& knobs = {});
    QJsonObject countersOf(const Machine& machine);
    std::unique_ptr<SshTunnel> openTunnel(const Machine& machine, int localPort, int remotePort,
                                          const QString& pinned = {});
    QByteArray request(const QByteArray& method, const QString& path, const QByteArray& body = {});

    LocalServiceProcess service_;
    QNetworkAccessManager network_;
};

void TestSshTunnel::initTestCase()
{
    // A failure here keeps Qt Test from running the tests of the class, so none of them checks
    // again that the service is up.
    QVERIFY(service_.start(BuildMachineKind::serviceArguments()));
}

// Turns an asynchronous request into a blocking call by spinning a local event loop until the
// reply has finished; other events of this thread are delivered meanwhile. Neither network errors
// nor the HTTP status are looked at: the caller gets whatever body came, possibly an empty one.
QByteArray TestSshTunnel::request(const QByteArray& method, const QString& path,
                                  const QByteArray& body)
{
    QNetworkRequest request(service_.baseUrl().resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network_.sendCustomRequest(request, method, body);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The deletion waits until control is back in an event loop, so the reply is still alive for
    // the readAll() below.
    reply->deleteLater();
    return reply->readAll();
}

// The knobs travel as the JSON body and choose the machine's kind and how it misbehaves. An answer
// without the expected keys gives empty strings and port 0.
Machine TestSshTunnel::startMachine(const QJsonObject& knobs)
{
    const QJsonObject answer =
        QJsonDocument::fromJson(request("POST", QStringLiteral("/local-service/ssh-machines/"),
                                        QJsonDocument(knobs).toJson()))
            .object();
    return {answer.value("host").toString(), answer.value("port").toInt(),
            answer.value("password").toString()};
}

// Machines are told apart by their port. A counter absent from the answer reads as 0 through
// toInt().
QJsonObject TestSshTunnel::countersOf(const Machine& machine)
{
    return QJsonDocument::fromJson(
               request("GET", QStringLiteral("/local-service/ssh-machines/%1/").arg(machine.port)))
        .object();
}

// Does not wait for the port forward to stand: callers poll state().phase before they rely on it.
// The caller owns the tunnel. Pinned stays empty unless a test wants one particular host key
// enforced.
std::unique_ptr<SshTunnel> TestSshTunnel::openTunnel(const Machine& machine, int localPort,
                                                     int remotePort, const QString& pinned)
{
    SshTunnelSettings settings;
    settings.localHost = QStringLiteral("localhost");
    settings.localPort = localPort;
    settings.sshHost = machine.host;
    settings.sshPort = machine.port;
    settings.password = machine.password;
    settings.remotePort = remotePort;
    settings.pinnedHostKey = pinned;
    // Short enough for the three seconds of keepAlivesKeepTheSession() to hold about thirty
    // intervals.
    settings.keepAliveInterval = 100ms;
    auto tunnel = std::make_unique<SshTunnel>(settings);
    tunnel->open();
    return tunnel;
}

// Binds to port 0, which lets the kernel pick an unused port, reads the choice back and closes the
// socket. Nothing listens there afterwards, so the number serves both as a remote port for the
// machine to open and as a local target that refuses connections.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

void TestSshTunnel::forwardsBothWaysWithHalfClose()
{
    QFETCH(QString, machine);
    SKIP_UNLESS_SERVED(machine);
    const Machine server = startMachine({{"machine", machine}});
    const QByteArray reply = randomBytes(3 * 1024 * 1024);
    DigestTarget target(reply);
    const int remotePort = freePort();
    auto tunnel = openTunnel(server, target.port(), remotePort);
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::forwarding, 10000);
    QCOMPARE(tunnel->state().remotePort, remotePort);

    const QByteArray payload = randomBytes(2 * 1024 * 1024);
    auto answer =
        std::async(std::launch::async, DigestTarget::exchange, server.host, remotePort, payload);
    QVERIFY(waitFor(answer));
    const QByteArray received = answer.get();
    // The answer is the 32-byte SHA-256 of what the target received, followed by its reply: 32 +
    // 3,145,728 = 3,145,760 bytes. The digest vouches for the way in, the rest for the way back.
    QCOMPARE(received.size(), 32 + reply.size());
    QCOMPARE(received.left(32), DigestTarget::sha256(payload));
    QVERIFY(received.mid(32) == reply);

    QSignalSpy changed(tunnel.get(), &SshTunnel::stateChanged);
    auto closing = tunnel->close();
    // Closing may still be under way when close() returns, hence the poll.
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::closed, 5000);
}

void TestSshTunnel::carriesFiftyConcurrentConnections()
{
    QFETCH(QString, machine);
    SKIP_UNLESS_SERVED(machine);
    const Machine server = startMachine({{"machine", machine}});
    const QByteArray reply = randomBytes(64 * 1024);
    DigestTarget target(reply);
    const int remotePort = freePort();
    auto tunnel = openTunnel(server, target.port(), remotePort);
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::forwarding, 10000);

    std::vector<QByteArray> payloads;
    std::vector<std::future<QByteArray>> answers;
    for (int i = 0; i < 50; ++i) {
        // Sizes run from 102,400 bytes (i = 0) to 303,104 (i = 49). With different random content
        // in each, bytes that strayed into another connection would show as a wrong digest.
        payloads.push_back(randomBytes(100 * 1024 + i * 4096));
        // std::async stores its own copy of the payload, so a later push_back may reallocate the
        // vector without disturbing a running exchange.
        answers.push_back(std::async(std::launch::async, DigestTarget::exchange, server.host,
                                     remotePort, payloads.back()));
    }
    for (int i = 0; i < 50; ++i) {
        QVERIFY(waitFor(answers[i]));
        const QByteArray received = answers[i].get();
        QCOMPARE(received.left(32), DigestTarget::sha256(payloads[i]));
        QVERIFY(received.mid(32) == reply);
    }
    // Exactly one served connection per exchange: none was lost, and none was opened twice.
    QCOMPARE(target.served(), 50);
    QCOMPARE(tunnel->state().phase, TunnelState::Phase::forwarding);
}

void TestSshTunnel::connectionAsSoonAsThePortListensIsCarried_data()
{
    QTest::addColumn<QJsonObject>("knobs");
    QTest::newRow("openssh") << QJsonObject{{"machine", "openssh"}};
    // Its answer to the forward and the connection's channel open reach the
    // client in one read.
    QTest::newRow("libssh, in one read")
        << QJsonObject{{"machine", "libssh"}, {"connection_with_forward_answer", true}};
}

// A program on the build machine that connects as soon as the port listens,
// before the client has read the answer to its forward request.
void TestSshTunnel::connectionAsSoonAsThePortListensIsCarried()
{
    QFETCH(QJsonObject, knobs);
    SKIP_UNLESS_SERVED(knobs.value("machine").toString());
    const Machine server = startMachine(knobs);
    const QByteArray reply("first");
    DigestTarget target(reply);
    const int remotePort = freePort();
    // Started before the tunnel is opened, so that the program is already trying when the port
    // begins to listen.
    auto answer = std::async(std::launch::async, DigestTarget::exchangeOnceListening, server.host,
                             remotePort, QByteArray("early"));
    auto tunnel = openTunnel(server, target.port(), remotePort);
    QVERIFY(waitFor(answer));
    QCOMPARE(answer.get(), DigestTarget::sha256("early") + reply);
    // Looked at last, because the early connection may be answered before the tunnel has reported
    // that it is forwarding.
    QTRY_COMPARE(tunnel->state().phase, TunnelState::Phase::forwarding);
}

void TestSshTunnel::keepsForwardingWhenTheLocalTargetRefuses()
{
    QFETCH(QString, machine);
    SKIP_UNLESS_SERVED(machine);
    const Machine server = startMachine({{"machine", machine}});
    // Nobody listens on this port once freePort() has closed its socket, so the tunnel's
    // connection to the local target is refused.
    const int localPort = freePort();
    const int remotePort = freePort();
    auto tunnel = openTunnel(server, localPort, remotePort);
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::forwarding, 10000);

    auto refused = std::async(std::launch::async, DigestTarget::exchange, server.host, remotePort,
                              QByteArray("hello"));
    QVERIFY(waitFor(refused));
    // The remote side sees its connection end without a byte. The failure costs that one
    // connection and is noted in localError, while the phase stays forwarding.
    QVERIFY(refused.get().isEmpty());
    QTRY_VERIFY(!tunnel->state().localError.isEmpty());
    QCOMPARE(tunnel->state().phase, TunnelState::Phase::forwarding);
}

// OpenSSH answers every keep-alive with a failure; the session goes on.
void TestSshTunnel::keepAlivesKeepTheSession()
{
    QFETCH(QString, machine);
    SKIP_UNLESS_SERVED(machine);
    const Machine server = startMachine({{"machine", machine}});
    const QByteArray reply("still here");
    DigestTarget target(reply);
    const int remotePort = freePort();
    auto tunnel = openTunnel(server, target.port(), remotePort);
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::forwarding, 10000);
    // One keep-alive per interval (100 ms here), not one every other interval;
    // the margin is for a loaded machine.
    const int before = countersOf(server).value("keepalives").toInt();
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::qWait(3000);
    const int sent = countersOf(server).value("keepalives").toInt() - before;
    const int intervals = static_cast<int>(elapsed.elapsed() / 100);
    // In integers, at least 70 percent of the intervals must have had a keep-alive. For 30
    // intervals that means 21 (21 * 10 >= 30 * 7); one every other interval would give 15 and
    // fail.
    QVERIFY2(sent * 10 >= intervals * 7,
             qPrintable(QStringLiteral("%1 keep-alives in %2 intervals").arg(sent).arg(intervals)));
    QCOMPARE(tunnel->state().phase, TunnelState::Phase::forwarding);

    auto answer = std::async(std::launch::async, DigestTarget::exchange, server.host, remotePort,
                             QByteArray("ping"));
    QVERIFY(waitFor(answer));
    QCOMPARE(answer.get(), DigestTarget::sha256("ping") + reply);
    // Still the first SSH connection: the tunnel did not get through the wait by reconnecting.
    QCOMPARE(countersOf(server).value("connections").toInt(), 1);
}

void TestSshTunnel::wrongPasswordFailsTheTunnel()
{
    QFETCH(QString, machine);
    SKIP_UNLESS_SERVED(machine);
    const Machine server = startMachine({{"machine", machine}, {"wrong_password", true}});
    auto tunnel = openTunnel(server, freePort(), freePort());
    QSignalSpy accepted(tunnel.get(), &SshTunnel::hostKeyAccepted);
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::failed, 10000);
    QCOMPARE(tunnel->state().failure, TunnelState::Failure::authenticationRefused);
    // A host key must not be reported as accepted when the login fails, or a caller could pin the
    // key of a machine it never got into.
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(countersOf(server).value("forwards").toInt(), 0);
}

void TestSshTunnel::changedHostKeyIsRefusedBeforeThePassword()
{
    // Always libssh, so there are no rows and nothing to skip. The machine presents a different
    // host key on the next connection.
    const Machine machine = startMachine({{"machine", "libssh"}, {"changing_host_key", true}});
    auto first = openTunnel(machine, freePort(), freePort());
    QSignalSpy accepted(first.get(), &SshTunnel::hostKeyAccepted);
    QTRY_COMPARE_WITH_TIMEOUT(first->state().phase, TunnelState::Phase::forwarding, 10000);
    QTRY_COMPARE(accepted.count(), 1);
    const QString pinned = accepted.first().first().toString();
    QVERIFY(pinned.startsWith("SHA256:"));
    // Destroys the first tunnel, so that the second one starts from nothing but the pinned
    // fingerprint.
    first.reset();

    auto second = openTunnel(machine, freePort(), freePort(), pinned);
    QTRY_COMPARE_WITH_TIMEOUT(second->state().phase, TunnelState::Phase::failed, 10000);
    QCOMPARE(second->state().failure, TunnelState::Failure::hostKeyChanged);
    const QJsonObject counters = countersOf(machine);
    QCOMPARE(counters.value("connections").toInt(), 2);
    // Two connections but a single password attempt, the first tunnel's: the second one reached
    // the machine, saw the wrong key and stopped before it sent the password.
    QCOMPARE(counters.value("password_attempts").toInt(), 1);
}

QTEST_GUILESS_MAIN(TestSshTunnel)
#include "tst_ssh_tunnel.moc"
