// The SSH tunnel of a configuration build against the local service's simulated
// build machine: bytes both ways through the remote port forward, many
// connections at once, half-close, keep-alives, and the refusals.

#include "../support/local_service_process.h"
#include "builds/services/ssh_tunnel.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct Machine {
    QString host;
    int port = 0;
    QString password;
};

QByteArray randomBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool sendAll(int fd, const QByteArray& bytes) {
    qsizetype offset = 0;
    while (offset < bytes.size()) {
        const ssize_t sent =
            ::send(fd, bytes.constData() + offset, bytes.size() - offset, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        offset += sent;
    }
    return true;
}

QByteArray receiveAll(int fd) {
    QByteArray received;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return received;
        received.append(buffer, got);
    }
}

int connectTo(const QString& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The service on the user's side: for each connection it reads until the
// other side half-closes, then answers the SHA-256 of what it got followed by
// a reply of its own, and closes.
class LocalTarget {
public:
    explicit LocalTarget(QByteArray reply)
        : reply_(std::move(reply)) {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listenFd_, 128);
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptThread_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalTarget() {
        ::shutdown(listenFd_, SHUT_RDWR);
        ::close(listenFd_);
        acceptThread_.join();
        for (auto& thread : connectionThreads_)
            thread.join();
    }
    int port() const { return port_; }
    int served() const { return served_; }

private:
    void acceptLoop() {
        for (;;) {
            const int fd = ::accept(listenFd_, nullptr, nullptr);
            if (fd < 0)
                return;
            connectionThreads_.emplace_back([this, fd] {
                const QByteArray received = receiveAll(fd);
                sendAll(fd, sha256(received) + reply_);
                ::close(fd);
                ++served_;
            });
        }
    }

    QByteArray reply_;
    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptThread_;
    std::vector<std::thread> connectionThreads_;
    std::atomic<int> served_ = 0;
};

// What a program on the build machine sees when it sends `payload` through the
// forwarded port and half-closes: the bytes that come back until the end.
QByteArray exchange(const QString& host, int port, const QByteArray& payload) {
    const int fd = connectTo(host, port);
    if (fd < 0)
        return {};
    sendAll(fd, payload);
    ::shutdown(fd, SHUT_WR);
    const QByteArray answer = receiveAll(fd);
    ::close(fd);
    return answer;
}

template <class T> bool waitFor(std::future<T>& future) {
    QElapsedTimer timer;
    timer.start();
    while (future.wait_for(0ms) != std::future_status::ready) {
        if (timer.hasExpired(20000))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace

class TestSshTunnel : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void forwardsBothWaysWithHalfClose();
    void carriesFiftyConcurrentConnections();
    void keepsForwardingWhenTheLocalTargetRefuses();
    void sendsKeepAlives();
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

void TestSshTunnel::initTestCase() {
    QVERIFY(service_.start());
}

QByteArray TestSshTunnel::request(const QByteArray& method, const QString& path,
                                  const QByteArray& body) {
    QNetworkRequest request(service_.baseUrl().resolved(QUrl(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network_.sendCustomRequest(request, method, body);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    return reply->readAll();
}

Machine TestSshTunnel::startMachine(const QJsonObject& knobs) {
    const QJsonObject answer =
        QJsonDocument::fromJson(request("POST", QStringLiteral("/local-service/ssh-machines/"),
                                        QJsonDocument(knobs).toJson()))
            .object();
    return {answer.value("host").toString(), answer.value("port").toInt(),
            answer.value("password").toString()};
}

QJsonObject TestSshTunnel::countersOf(const Machine& machine) {
    return QJsonDocument::fromJson(
               request("GET", QStringLiteral("/local-service/ssh-machines/%1/").arg(machine.port)))
        .object();
}

std::unique_ptr<SshTunnel> TestSshTunnel::openTunnel(const Machine& machine, int localPort,
                                                     int remotePort, const QString& pinned) {
    SshTunnelSettings settings;
    settings.localHost = QStringLiteral("localhost");
    settings.localPort = localPort;
    settings.sshHost = machine.host;
    settings.sshPort = machine.port;
    settings.password = machine.password;
    settings.remotePort = remotePort;
    settings.pinnedHostKey = pinned;
    settings.keepAliveInterval = 100ms;
    auto tunnel = std::make_unique<SshTunnel>(settings);
    tunnel->open();
    return tunnel;
}

int freePort() {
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

void TestSshTunnel::forwardsBothWaysWithHalfClose() {
    const Machine machine = startMachine();
    const QByteArray reply = randomBytes(3 * 1024 * 1024);
    LocalTarget target(reply);
    const int remotePort = freePort();
    auto tunnel = openTunnel(machine, target.port(), remotePort);
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::forwarding, 10000);
    QCOMPARE(tunnel->state().remotePort, remotePort);

    const QByteArray payload = randomBytes(2 * 1024 * 1024);
    auto answer = std::async(std::launch::async, exchange, machine.host, remotePort, payload);
    QVERIFY(waitFor(answer));
    const QByteArray received = answer.get();
    QCOMPARE(received.size(), 32 + reply.size());
    QCOMPARE(received.left(32), sha256(payload));
    QVERIFY(received.mid(32) == reply);

    QSignalSpy changed(tunnel.get(), &SshTunnel::stateChanged);
    auto closing = tunnel->close();
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::closed, 5000);
}

void TestSshTunnel::carriesFiftyConcurrentConnections() {
    const Machine machine = startMachine();
    const QByteArray reply = randomBytes(64 * 1024);
    LocalTarget target(reply);
    const int remotePort = freePort();
    auto tunnel = openTunnel(machine, target.port(), remotePort);
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::forwarding, 10000);

    std::vector<QByteArray> payloads;
    std::vector<std::future<QByteArray>> answers;
    for (int i = 0; i < 50; ++i) {
        payloads.push_back(randomBytes(100 * 1024 + i * 4096));
        answers.push_back(
            std::async(std::launch::async, exchange, machine.host, remotePort, payloads.back()));
    }
    for (int i = 0; i < 50; ++i) {
        QVERIFY(waitFor(answers[i]));
        const QByteArray received = answers[i].get();
        QCOMPARE(received.left(32), sha256(payloads[i]));
        QVERIFY(received.mid(32) == reply);
    }
    QCOMPARE(target.served(), 50);
    QCOMPARE(tunnel->state().phase, TunnelState::Phase::forwarding);
}

void TestSshTunnel::keepsForwardingWhenTheLocalTargetRefuses() {
    const Machine machine = startMachine();
    const int localPort = freePort();
    const int remotePort = freePort();
    auto tunnel = openTunnel(machine, localPort, remotePort);
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::forwarding, 10000);

    auto refused =
        std::async(std::launch::async, exchange, machine.host, remotePort, QByteArray("hello"));
    QVERIFY(waitFor(refused));
    QVERIFY(refused.get().isEmpty());
    QTRY_VERIFY(!tunnel->state().localError.isEmpty());
    QCOMPARE(tunnel->state().phase, TunnelState::Phase::forwarding);
}

void TestSshTunnel::sendsKeepAlives() {
    const Machine machine = startMachine();
    auto tunnel = openTunnel(machine, freePort(), freePort());
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::forwarding, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(countersOf(machine).value("keepalives").toInt() >= 3, 5000);
}

void TestSshTunnel::wrongPasswordFailsTheTunnel() {
    const Machine machine = startMachine({{"wrong_password", true}});
    auto tunnel = openTunnel(machine, freePort(), freePort());
    QSignalSpy accepted(tunnel.get(), &SshTunnel::hostKeyAccepted);
    QTRY_COMPARE_WITH_TIMEOUT(tunnel->state().phase, TunnelState::Phase::failed, 10000);
    QCOMPARE(tunnel->state().failure, TunnelState::Failure::authenticationRefused);
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(countersOf(machine).value("forwards").toInt(), 0);
}

void TestSshTunnel::changedHostKeyIsRefusedBeforeThePassword() {
    const Machine machine = startMachine({{"changing_host_key", true}});
    auto first = openTunnel(machine, freePort(), freePort());
    QSignalSpy accepted(first.get(), &SshTunnel::hostKeyAccepted);
    QTRY_COMPARE_WITH_TIMEOUT(first->state().phase, TunnelState::Phase::forwarding, 10000);
    QTRY_COMPARE(accepted.count(), 1);
    const QString pinned = accepted.first().first().toString();
    QVERIFY(pinned.startsWith("SHA256:"));
    first.reset();

    auto second = openTunnel(machine, freePort(), freePort(), pinned);
    QTRY_COMPARE_WITH_TIMEOUT(second->state().phase, TunnelState::Phase::failed, 10000);
    QCOMPARE(second->state().failure, TunnelState::Failure::hostKeyChanged);
    const QJsonObject counters = countersOf(machine);
    QCOMPARE(counters.value("connections").toInt(), 2);
    QCOMPARE(counters.value("password_attempts").toInt(), 1);
}

QTEST_GUILESS_MAIN(TestSshTunnel)
#include "tst_ssh_tunnel.moc"
