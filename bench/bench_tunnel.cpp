// Tunnel benchmark: the client's SSH tunnel and OpenSSH's "ssh -R", in one run,
// through the same SSH server. Each carries a large stream from the build
// machine's side to a local sink, then 50 concurrent connections whose data is
// checked. The last line is "tunnel speed ratio R" (ours over OpenSSH's).
//
//   bench_tunnel [--bytes N] [--ssh HOST:PORT --password-file FILE]
//
// By default the server is the local service's simulated build machine; with
// --ssh any SSH server that accepts the user "quorix" is used, and the
// forwarded ports are reached on HOST.

#include "builds/services/ssh_tunnel.h"
#include "local_service_process.h"
#include "tunnel/tcp_sink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>

#include <arpa/inet.h>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct Server {
    QByteArray host;
    int port = 0;
    QString password;
};

struct Outcome {
    bool intact = false;
    double seconds = 0;
};

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

template <class T> T waitFor(std::future<T>& future) {
    while (future.wait_for(0ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.get();
}

// Sends `size` bytes of `pattern` (repeated) through host:port, half-closes,
// and checks the sink's count and checksum.
Outcome stream(const QByteArray& host, int port, const QByteArray& pattern, qint64 size) {
    QElapsedTimer timer;
    timer.start();
    const int fd = BenchSocket::connectTo(host, port);
    if (fd < 0)
        return {};
    StreamChecksum checksum;
    qint64 sent = 0;
    bool ok = true;
    while (ok && sent < size) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<qint64>(pattern.size(), size - sent));
        checksum.add(pattern.constData(), chunk);
        ok = BenchSocket::sendAll(fd, pattern.constData(), chunk);
        sent += static_cast<qint64>(chunk);
    }
    ::shutdown(fd, SHUT_WR);
    uint64_t answer[2] = {0, 0};
    ok = ok && BenchSocket::receiveExactly(fd, reinterpret_cast<char*>(answer), sizeof answer);
    ::close(fd);
    return {ok && answer[0] == static_cast<uint64_t>(size) && answer[1] == checksum.value(),
            static_cast<double>(timer.nsecsElapsed()) / 1e9};
}

bool concurrentIntact(const QByteArray& host, int port, int connections) {
    std::vector<QByteArray> payloads;
    std::vector<std::future<Outcome>> outcomes;
    for (int i = 0; i < connections; ++i) {
        QByteArray payload(512 * 1024 + i * 1021, Qt::Uninitialized);
        for (char& byte : payload)
            byte = static_cast<char>(QRandomGenerator::global()->generate());
        payloads.push_back(payload);
    }
    for (int i = 0; i < connections; ++i)
        outcomes.push_back(
            std::async(std::launch::async, stream, host, port, payloads[i], payloads[i].size()));
    bool intact = true;
    for (auto& outcome : outcomes)
        intact = waitFor(outcome).intact && intact;
    return intact;
}

bool waitUntilReachable(const QByteArray& host, int port, QProcess* ssh) {
    QElapsedTimer timer;
    timer.start();
    while (!timer.hasExpired(15000)) {
        const int fd = BenchSocket::connectTo(host, port);
        if (fd >= 0) {
            ::shutdown(fd, SHUT_WR);
            char answer[16];
            const bool forwarded = BenchSocket::receiveExactly(fd, answer, sizeof answer);
            ::close(fd);
            if (forwarded)
                return true;
        }
        if (ssh && ssh->state() == QProcess::NotRunning)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return false;
}

int freePortOn(const QByteArray& host) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof address;
    if (::inet_pton(AF_INET, host.constData(), &address.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return 20000 + static_cast<int>(QRandomGenerator::global()->bounded(20000));
    }
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::optional<Server> localServiceMachine(LocalServiceProcess& service) {
    if (!service.start())
        return std::nullopt;
    QNetworkAccessManager network;
    QNetworkRequest request(
        service.baseUrl().resolved(QUrl(QStringLiteral("/local-service/ssh-machines/"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = network.post(request, QByteArray("{}"));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    if (!answer.contains(QStringLiteral("port")))
        return std::nullopt;
    return Server{answer.value("host").toString().toLatin1(), answer.value("port").toInt(),
                  answer.value("password").toString()};
}

double megabytesPerSecond(qint64 bytes, double seconds) {
    return seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("quorix.*.debug=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("SSH tunnel: the client's against OpenSSH's ssh -R"));
    parser.addHelpOption();
    const QCommandLineOption bytesOption(QStringLiteral("bytes"),
                                         QStringLiteral("Bytes per stream."), QStringLiteral("N"),
                                         QString::number(1000LL * 1000 * 1000));
    const QCommandLineOption sshOption(QStringLiteral("ssh"), QStringLiteral("SSH server to use."),
                                       QStringLiteral("HOST:PORT"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password-file"),
        QStringLiteral("File holding the password of the user quorix."), QStringLiteral("FILE"));
    parser.addOptions({bytesOption, sshOption, passwordOption});
    parser.process(app);
    const qint64 bytes = parser.value(bytesOption).toLongLong();
    const int connections = 50;

    LocalServiceProcess service;
    std::optional<Server> server;
    if (parser.isSet(sshOption)) {
        const QString address = parser.value(sshOption);
        QFile passwordFile(parser.value(passwordOption));
        if (!passwordFile.open(QIODevice::ReadOnly)) {
            out() << "--ssh needs a readable --password-file\n";
            return 2;
        }
        const qsizetype colon = address.lastIndexOf(u':');
        server = Server{address.left(colon).toLatin1(), address.mid(colon + 1).toInt(),
                        QString::fromUtf8(passwordFile.readAll()).trimmed()};
    } else {
        server = localServiceMachine(service);
    }
    if (!server) {
        out() << "no SSH server to measure with\n";
        return 1;
    }
    QTemporaryFile passwordFile;
    passwordFile.open();
    passwordFile.write(server->password.toUtf8());
    passwordFile.flush();

    TcpSink sink;
    QByteArray pattern(4 * 1024 * 1024, Qt::Uninitialized);
    for (char& byte : pattern)
        byte = static_cast<char>(QRandomGenerator::global()->generate());
    out() << "SSH server " << server->host << ":" << server->port << ", " << bytes
          << " bytes per stream, " << connections << " concurrent connections\n";
    out().flush();

    // Ours.
    SshTunnelSettings settings;
    settings.localHost = QStringLiteral("127.0.0.1");
    settings.localPort = sink.port();
    settings.sshHost = QString::fromLatin1(server->host);
    settings.sshPort = server->port;
    settings.password = server->password;
    settings.remotePort = freePortOn(server->host);
    SshTunnel tunnel(settings);
    tunnel.open();
    if (!waitUntilReachable(server->host, settings.remotePort, nullptr)) {
        out() << "the client's tunnel did not come up\n";
        return 1;
    }
    auto oursRun =
        std::async(std::launch::async, stream, server->host, settings.remotePort, pattern, bytes);
    const Outcome ours = waitFor(oursRun);
    const bool oursConcurrent = concurrentIntact(server->host, settings.remotePort, connections);
    auto closing = tunnel.close();
    const double oursSpeed = megabytesPerSecond(bytes, ours.seconds);
    out() << "client tunnel:  " << QString::number(oursSpeed, 'f', 1) << " MB/s ("
          << QString::number(ours.seconds, 'f', 2) << " s, data "
          << (ours.intact ? "intact" : "CORRUPTED") << "), " << connections << " connections "
          << (oursConcurrent ? "intact" : "CORRUPTED") << "\n";
    out().flush();

    // OpenSSH.
    const int sshRemotePort = freePortOn(server->host);
    QProcess ssh;
    ssh.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ssh.start(QStringLiteral("sshpass"),
              {QStringLiteral("-f"), passwordFile.fileName(), QStringLiteral("ssh"),
               QStringLiteral("-N"), QStringLiteral("-o"),
               QStringLiteral("StrictHostKeyChecking=no"), QStringLiteral("-o"),
               QStringLiteral("UserKnownHostsFile=/dev/null"), QStringLiteral("-o"),
               QStringLiteral("LogLevel=ERROR"), QStringLiteral("-o"),
               QStringLiteral("ExitOnForwardFailure=yes"), QStringLiteral("-p"),
               QString::number(server->port), QStringLiteral("-R"),
               QStringLiteral("%1:127.0.0.1:%2").arg(sshRemotePort).arg(sink.port()),
               QStringLiteral("quorix@") + QString::fromLatin1(server->host)});
    if (!ssh.waitForStarted() || !waitUntilReachable(server->host, sshRemotePort, &ssh)) {
        out() << "OpenSSH's tunnel did not come up (are ssh and sshpass installed?)\n";
        return 1;
    }
    auto opensshRun =
        std::async(std::launch::async, stream, server->host, sshRemotePort, pattern, bytes);
    const Outcome openssh = waitFor(opensshRun);
    const bool opensshConcurrent = concurrentIntact(server->host, sshRemotePort, connections);
    ssh.terminate();
    ssh.waitForFinished();
    const double opensshSpeed = megabytesPerSecond(bytes, openssh.seconds);
    out() << "OpenSSH ssh -R: " << QString::number(opensshSpeed, 'f', 1) << " MB/s ("
          << QString::number(openssh.seconds, 'f', 2) << " s, data "
          << (openssh.intact ? "intact" : "CORRUPTED") << "), " << connections << " connections "
          << (opensshConcurrent ? "intact" : "CORRUPTED") << "\n";

    const double ratio = opensshSpeed > 0 ? oursSpeed / opensshSpeed : 0;
    out() << "tunnel speed ratio " << QString::number(ratio, 'f', 2) << "\n";
    out().flush();
    return ours.intact && oursConcurrent && openssh.intact && opensshConcurrent ? 0 : 1;
}
