// Tunnel benchmark: the client's SSH tunnel and OpenSSH's "ssh -R", in one run,
// through the same SSH server. Each carries a large stream from the build
// machine's side to a local sink, then 50 concurrent connections whose data is
// checked. The last line is "tunnel speed ratio R" (ours over OpenSSH's).
//
//   bench_tunnel [--bytes N] [--ssh HOST:PORT --password-file FILE]
//
// By default the server is the local service's build machine: a stock OpenSSH
// sshd when run as root (the service sets the password of the account quorix),
// else the service's own libssh server. With --ssh any SSH server that accepts
// the user "quorix" is used, and the forwarded ports are reached on HOST.
// Every connect and read has a time limit: a step that does not happen ends
// the run with one line saying which.

#include "bench_output.h"
#include "builds/services/ssh_tunnel.h"
#include "builds/view_models/tunnel_state_line.h"
#include "l10n/l10n.h"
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
#include <functional>
#include <future>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Filled either from the command line or from the local service's answer; both tunnels then use
// the same values. The host stays in bytes because the socket calls take it that way.
struct Server {
    QByteArray host;
    int port = 0;
    QString password;
};

// A step that did not happen, in one line; empty when everything did.
using Failure = QString;

// The seconds count only when the failure is empty: each failing return leaves them at 0.
struct Outcome {
    Failure failure;
    double seconds = 0;
};

// Besides the sockets, this limit bounds the start and end of the ssh process, goes to ssh as
// whole seconds, and is tripled to 30 s for the request that starts a machine.
constexpr int connectLimitMs = 10000;
constexpr int stallLimitMs = 30000;
// How long a freshly opened tunnel may take until a probe gets through it.
constexpr int comeUpLimitMs = 15000;

// Polls the future and runs this thread's Qt events between polls. A plain get() would stop the
// event loop for the whole stream, and with it anything Qt has to deliver on this thread
// meanwhile. The final get() empties the future, so a future can be passed here once.
template <class T> T waitFor(std::future<T>& future)
{
    while (future.wait_for(0ms) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.get();
}

// Sends `size` bytes of `pattern` (repeated) through host:port, half-closes,
// and checks the sink's count and checksum.
Outcome stream(const QByteArray& host, int port, const QByteArray& pattern, qint64 size)
{
    // Started before the connect and read after the sink's answer, so the time covers the way of
    // the last byte through the tunnel and not just handing bytes to the local socket.
    QElapsedTimer timer;
    timer.start();
    const int fd = BenchSocket::connectTo(host, port, connectLimitMs);
    if (fd < 0)
        return {QStringLiteral("no connection to %1:%2 within %3 s")
                    .arg(QString::fromLatin1(host))
                    .arg(port)
                    .arg(connectLimitMs / 1000)};
    StreamChecksum checksum;
    qint64 sent = 0;
    // Goes round the pattern until the size is reached, with a shorter last chunk. With a 4 MiB
    // pattern and 1000000000 bytes that is 238 full chunks (998244352 bytes) and one of 1755648.
    // The pattern must not be empty, or a chunk would be 0 bytes and the loop would not end.
    while (sent < size) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<qint64>(pattern.size(), size - sent));
        // Hashed as it is sent, so the expected checksum covers the whole stream without keeping
        // it in memory.
        checksum.add(pattern.constData(), chunk);
        if (!BenchSocket::sendAll(fd, pattern.constData(), chunk)) {
            ::close(fd);
            return {QStringLiteral("the tunnel took no bytes for %1 s after %2 bytes")
                        .arg(stallLimitMs / 1000)
                        .arg(sent)};
        }
        sent += static_cast<qint64>(chunk);
    }
    ::shutdown(fd, SHUT_WR);
    // Same layout as the sink writes: the byte count, then the checksum. The half-close above must
    // come first, because the sink answers when its reading ends.
    uint64_t answer[2] = {0, 0};
    const bool answered =
        BenchSocket::receiveExactly(fd, reinterpret_cast<char*>(answer), sizeof answer);
    ::close(fd);
    if (!answered)
        return {QStringLiteral("no answer from the local sink within %1 s after %2 bytes")
                    .arg(stallLimitMs / 1000)
                    .arg(size)};
    // The count alone would miss bytes that were altered or swapped; the checksum depends on their
    // order too.
    if (answer[0] != static_cast<uint64_t>(size) || answer[1] != checksum.value())
        return {QStringLiteral("the local sink got %1 bytes, not the %2 sent, or other bytes")
                    .arg(answer[0])
                    .arg(size)};
    return {{}, static_cast<double>(timer.nsecsElapsed()) / 1e9};
}

// Gives each connection its own random payload and its own thread running stream(), then reports
// the first failure in connection order. All futures are waited for even after a failure, so no
// thread is still using the tunnel when this returns.
Failure concurrent(const QByteArray& host, int port, int connections)
{
    std::vector<QByteArray> payloads;
    std::vector<std::future<Outcome>> outcomes;
    for (int i = 0; i < connections; ++i) {
        // Lengths differ by 1021 bytes, from 524288 for the first to 574317 for the fiftieth, so
        // data that ends up on the wrong connection shows in the count as well as in the checksum.
        QByteArray payload(512 * 1024 + i * 1021, Qt::Uninitialized);
        for (char& byte : payload)
            byte = static_cast<char>(QRandomGenerator::global()->generate());
        payloads.push_back(payload);
    }
    // A separate loop from the one above: with the payloads ready beforehand, the threads start
    // close together and their transfers overlap. The async launch policy forces real threads, and
    // each one gets its own copy of the arguments.
    for (int i = 0; i < connections; ++i)
        outcomes.push_back(
            std::async(std::launch::async, stream, host, port, payloads[i], payloads[i].size()));
    Failure failure;
    for (auto& outcome : outcomes) {
        const Failure one = waitFor(outcome).failure;
        if (failure.isEmpty() && !one.isEmpty())
            failure = QStringLiteral("of %1 concurrent connections, one failed: %2")
                          .arg(connections)
                          .arg(one);
    }
    return failure;
}

// Whether a probe through host:port reaches the sink within the limit; the
// probe's own connect and read are limited too.
bool waitUntilReachable(const QByteArray& host, int port, const std::function<bool()>& gaveUp)
{
    // The limit is looked at before each probe, so a probe already under way may run past it by
    // its own connect and read limits of 2 s.
    QElapsedTimer timer;
    timer.start();
    while (!timer.hasExpired(comeUpLimitMs)) {
        const int fd = BenchSocket::connectTo(host, port, 2000);
        // A successful connect proves little, since the SSH server itself can accept on the
        // forwarded port. The probe therefore sends an empty stream and waits for the sink's
        // 16-byte answer, which can come only from the far end of the tunnel.
        if (fd >= 0) {
            ::shutdown(fd, SHUT_WR);
            char answer[16];
            const bool forwarded = BenchSocket::receiveExactly(fd, answer, sizeof answer);
            ::close(fd);
            if (forwarded)
                return true;
        }
        // Asked after a failed probe, so a tunnel that has already given up ends the wait early
        // instead of using up the 15 s.
        if (gaveUp())
            return false;
        // Runs pending events before the pause, so that the next gaveUp() sees a current state.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(50);
    }
    return false;
}

// Picks a port for the server to listen on. If the host is an address of this machine, the kernel
// chooses: binding to port 0 takes a free port, which is read back and released. The port is not
// reserved afterwards, so it should be used soon.
int freePortOn(const QByteArray& host)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof address;
    if (::inet_pton(AF_INET, host.constData(), &address.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // The host is a name, an IPv6 address or another machine, so its ports can't be tried from
        // here. A random one from 20000 to 39999 is returned, and if it is taken the forward fails
        // to come up.
        return 20000 + static_cast<int>(QRandomGenerator::global()->bounded(20000));
    }
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A build machine of the local service; the failure when there is none.
std::optional<Server> localServiceMachine(LocalServiceProcess& service, bool openssh,
                                          Failure& failure)
{
    const QStringList arguments =
        openssh ? QStringList{QStringLiteral("--ssh-machine"), QStringLiteral("openssh")}
                : QStringList{};
    if (!service.start(arguments)) {
        failure = QStringLiteral("the local service did not start within 10 s");
        return std::nullopt;
    }
    // Qt's network calls are asynchronous, so a local event loop turns until the reply has
    // finished. The transfer timeout makes a silent service finish with an error, which also ends
    // the loop.
    QNetworkAccessManager network;
    QNetworkRequest request(
        service.baseUrl().resolved(QUrl(QStringLiteral("/local-service/ssh-machines/"))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setTransferTimeout(connectLimitMs * 3);
    QNetworkReply* reply = network.post(request, QByteArray("{}"));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    // A body that isn't a JSON object gives an empty object here, so the one test for "port"
    // covers network errors, error pages and refusals alike.
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    // Deletion waits for an event loop to run, so the reply can still be asked for its error
    // below.
    reply->deleteLater();
    // Prefers the network error as the reason; without one, the body itself is put on one line.
    if (!answer.contains(QStringLiteral("port"))) {
        failure = QStringLiteral("the local service started no SSH machine: %1")
                      .arg(reply->error() != QNetworkReply::NoError
                               ? reply->errorString()
                               : QString::fromUtf8(body).simplified());
        return std::nullopt;
    }
    return Server{answer.value("host").toString().toLatin1(), answer.value("port").toInt(),
                  answer.value("password").toString()};
}

// MB are 10^6 bytes: 1000000000 bytes in 2 s give 500. A time of 0, as a failed outcome has, gives
// 0 instead of a division by zero.
double megabytesPerSecond(qint64 bytes, double seconds)
{
    return seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0;
}

} // namespace

int main(int argc, char* argv[])
{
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

    // Declared at this level because a machine it starts has to serve both tunnels; with --ssh it
    // is not started.
    LocalServiceProcess service;
    std::optional<Server> server;
    Failure failure;
    if (parser.isSet(sshOption)) {
        const QString address = parser.value(sshOption);
        QFile passwordFile(parser.value(passwordOption));
        // The last colon separates the port, so an IPv6 host keeps its own: "::1:2222" gives host
        // "::1" and port 2222. A missing colon, an empty host and a port that isn't a positive
        // number are all turned down.
        const qsizetype colon = address.lastIndexOf(u':');
        if (colon <= 0 || address.mid(colon + 1).toInt() <= 0) {
            out() << "--ssh needs HOST:PORT\n";
            return 2;
        }
        if (!passwordFile.open(QIODevice::ReadOnly)) {
            out() << "--ssh needs a readable --password-file\n";
            return 2;
        }
        // Trimmed because a text file usually ends with a line feed, which would otherwise become
        // part of the password.
        server = Server{address.left(colon).toLatin1(), address.mid(colon + 1).toInt(),
                        QString::fromUtf8(passwordFile.readAll()).trimmed()};
        out() << "SSH server given: " << address << "\n";
    } else {
        // This choice goes on as the service's --ssh-machine argument, so the printed line and the
        // machine asked for agree.
        const bool root = ::geteuid() == 0;
        out() << (root ? "SSH server: the local service's OpenSSH machine\n"
                       : "SSH server: the local service's libssh machine, not OpenSSH "
                         "(OpenSSH machines need root; use --ssh for another server)\n");
        server = localServiceMachine(service, root, failure);
    }
    if (!server) {
        out() << failure << "\n";
        return 1;
    }
    // Hands the password to sshpass, which reads it from this file, so it does not appear among
    // the process arguments. The flush matters because another process reads the file, and the
    // object must live until ssh has logged in, since its destructor removes the file.
    QTemporaryFile passwordFile;
    passwordFile.open();
    passwordFile.write(server->password.toUtf8());
    passwordFile.flush();

    // One sink and one pattern serve both runs, so the two tunnels differ in nothing but
    // themselves. Declared before the tunnel, the sink is also destroyed after it.
    TcpSink sink;
    // Random bytes hardly compress, so a tunnel that compresses its traffic gains nothing by it.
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
    // Pending events run first, so a failure already queued for this thread is seen now and not
    // one probe later.
    const auto tunnelFailed = [&tunnel] {
        QCoreApplication::processEvents();
        return tunnel.state().phase == TunnelState::Phase::failed;
    };
    if (!waitUntilReachable(server->host, settings.remotePort, tunnelFailed)) {
        out() << "the client's tunnel carried no probe to the local sink within "
              << comeUpLimitMs / 1000 << " s: " << tunnelStateLine(tunnel.state(), L10n()) << "\n";
        return 1;
    }
    // stream() blocks in socket calls, so it runs on its own thread while waitFor() keeps events
    // turning here. The single stream goes first and alone, because its time is the speed
    // reported.
    auto oursRun =
        std::async(std::launch::async, stream, server->host, settings.remotePort, pattern, bytes);
    const Outcome ours = waitFor(oursRun);
    if (!ours.failure.isEmpty()) {
        out() << "the client's tunnel, one stream: " << ours.failure << "\n";
        return 1;
    }
    // Checks correctness under many connections; its time is not measured.
    const Failure oursConcurrent = concurrent(server->host, settings.remotePort, connections);
    if (!oursConcurrent.isEmpty()) {
        out() << "the client's tunnel: " << oursConcurrent << "\n";
        return 1;
    }
    auto closing = tunnel.close();
    const double oursSpeed = megabytesPerSecond(bytes, ours.seconds);
    out() << "client tunnel:  " << QString::number(oursSpeed, 'f', 1) << " MB/s ("
          << QString::number(ours.seconds, 'f', 2) << " s, data intact), " << connections
          << " connections intact\n";
    out().flush();

    // OpenSSH.
    const int sshRemotePort = freePortOn(server->host);
    QProcess ssh;
    // Passes ssh's own error lines through to this program's standard error, where they explain a
    // tunnel that does not come up.
    ssh.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs ssh without a remote command, just for the forward. The host key options keep a
    // question about an unknown key from holding up the run and leave the user's known hosts file
    // alone. ExitOnForwardFailure turns a remote port that can't be bound into an exit, which
    // sshEnded notices; otherwise ssh would stay connected and the probes would run to their
    // limit.
    ssh.start(QStringLiteral("sshpass"),
              {QStringLiteral("-f"), passwordFile.fileName(), QStringLiteral("ssh"),
               QStringLiteral("-N"), QStringLiteral("-o"),
               QStringLiteral("StrictHostKeyChecking=no"), QStringLiteral("-o"),
               QStringLiteral("UserKnownHostsFile=/dev/null"), QStringLiteral("-o"),
               QStringLiteral("LogLevel=ERROR"), QStringLiteral("-o"),
               QStringLiteral("ConnectTimeout=%1").arg(connectLimitMs / 1000), QStringLiteral("-o"),
               QStringLiteral("ExitOnForwardFailure=yes"), QStringLiteral("-p"),
               QString::number(server->port), QStringLiteral("-R"),
               // An empty bind address, as the client's tunnel asks.
               QStringLiteral(":%1:127.0.0.1:%2").arg(sshRemotePort).arg(sink.port()),
               QStringLiteral("quorix@") + QString::fromLatin1(server->host)});
    const auto sshEnded = [&ssh] { return ssh.state() == QProcess::NotRunning; };
    // If sshpass can't be started, the first test fails and no probe is made.
    if (!ssh.waitForStarted(connectLimitMs) ||
        !waitUntilReachable(server->host, sshRemotePort, sshEnded)) {
        out() << "OpenSSH's ssh -R carried no probe to the local sink within "
              << comeUpLimitMs / 1000 << " s (are ssh and sshpass installed?)\n";
        // Ends the process and waits for it, so that the QProcess is not destroyed while its
        // program runs.
        ssh.kill();
        ssh.waitForFinished(connectLimitMs);
        return 1;
    }
    auto opensshRun =
        std::async(std::launch::async, stream, server->host, sshRemotePort, pattern, bytes);
    const Outcome openssh = waitFor(opensshRun);
    // Skipped when the single stream failed: that failure is the one reported, and the empty value
    // here keeps the test below simple.
    const Failure opensshConcurrent = openssh.failure.isEmpty()
                                          ? concurrent(server->host, sshRemotePort, connections)
                                          : Failure();
    // Comes before the results are judged, so ssh is ended on the failing path as well.
    ssh.terminate();
    ssh.waitForFinished(connectLimitMs);
    if (!openssh.failure.isEmpty() || !opensshConcurrent.isEmpty()) {
        out() << "OpenSSH's ssh -R: "
              << (openssh.failure.isEmpty() ? opensshConcurrent : openssh.failure) << "\n";
        return 1;
    }
    const double opensshSpeed = megabytesPerSecond(bytes, openssh.seconds);
    out() << "OpenSSH ssh -R: " << QString::number(opensshSpeed, 'f', 1) << " MB/s ("
          << QString::number(openssh.seconds, 'f', 2) << " s, data intact), " << connections
          << " connections intact\n";

    // Above 1 the client's tunnel is the faster: 450 MB/s against 300 prints 1.50. Both runs carry
    // the same number of bytes, so this equals OpenSSH's seconds divided by the client's.
    const double ratio = opensshSpeed > 0 ? oursSpeed / opensshSpeed : 0;
    out() << "tunnel speed ratio " << QString::number(ratio, 'f', 2) << "\n";
    out().flush();
    return 0;
}
