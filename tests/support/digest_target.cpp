/*
 * Runs a loopback TCP server for testing both directions of a tunnel, and the client that talks to
 * it. One thread accepts, and each connection gets its own, which reads to the end and then sends
 * the 32-byte digest and the fixed reply. The client sends, half-closes and reads to the end, so
 * the end of one side's stream is what lets the other go on.
 */
#include "digest_target.h"

#include "loopback_listener.h"

#include <QCryptographicHash>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool sendAll(int fd, const QByteArray& bytes)
{
    // `send` may take only part of the bytes, so the rest goes again from `offset`. MSG_NOSIGNAL
    // turns a closed peer into an error instead of a SIGPIPE.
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

QByteArray receiveAll(int fd)
{
    QByteArray received;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // End of stream, an error and a timeout all end here, with what came so far.
        if (got <= 0)
            return received;
        received.append(buffer, got);
    }
}

int connectTo(const QString& host, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    // A forward that never answers must not hang the test.
    timeval limit{20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

DigestTarget::DigestTarget(QByteArray reply)
    : reply_(std::move(reply))
{
    listenFd_ = listenOnLoopback(128, port_);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

DigestTarget::~DigestTarget()
{
    ::shutdown(listenFd_, SHUT_RDWR);
    ::close(listenFd_);
    // Joined first: only this thread adds to `connectionThreads_`, so the list stands still for
    // the loop below, which waits for each connection to end.
    acceptThread_.join();
    for (auto& thread : connectionThreads_)
        thread.join();
}

void DigestTarget::acceptLoop()
{
    for (;;) {
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            return;
        connectionThreads_.emplace_back([this, fd] {
            const QByteArray received = receiveAll(fd);
            sendAll(fd, sha256(received) + reply_);
            ::close(fd);
            // Counted after the close, so a client can hold the whole answer a moment before
            // `served` rises.
            ++served_;
        });
    }
}

QByteArray DigestTarget::exchange(const QString& host, int port, const QByteArray& payload)
{
    return exchangeOn(connectTo(host, port), payload);
}

QByteArray DigestTarget::exchangeOnceListening(const QString& host, int port,
                                               const QByteArray& payload)
{
    QElapsedTimer timer;
    timer.start();
    int fd = connectTo(host, port);
    // Only connecting is repeated; the payload goes out once.
    while (fd < 0 && !timer.hasExpired(10000))
        fd = connectTo(host, port);
    return exchangeOn(fd, payload);
}

QByteArray DigestTarget::exchangeOn(int fd, const QByteArray& payload)
{
    if (fd < 0)
        return {};
    sendAll(fd, payload);
    ::shutdown(fd, SHUT_WR);
    const QByteArray answer = receiveAll(fd);
    ::close(fd);
    return answer;
}

QByteArray DigestTarget::sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}
