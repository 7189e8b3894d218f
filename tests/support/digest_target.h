#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>
#include <vector>

// A service on the developer's side of the tunnel that checks half-close: for
// each connection it reads until the other side half-closes, then answers the
// SHA-256 of what it got followed by a reply of its own, and closes.
class DigestTarget {
public:
    explicit DigestTarget(QByteArray reply);
    ~DigestTarget();
    DigestTarget(const DigestTarget&) = delete;
    DigestTarget& operator=(const DigestTarget&) = delete;

    int port() const { return port_; }
    int served() const { return served_; }

    // What a program on the build machine gets when it sends `payload` to
    // host:port and half-closes: the bytes that come back until the end
    // (empty when it could not connect).
    static QByteArray exchange(const QString& host, int port, const QByteArray& payload);
    // The same, connecting as soon as host:port listens (trying for up to 10 s),
    // and exchanging once.
    static QByteArray exchangeOnceListening(const QString& host, int port,
                                            const QByteArray& payload);
    static QByteArray sha256(const QByteArray& bytes);

private:
    static QByteArray exchangeOn(int fd, const QByteArray& payload);
    void acceptLoop();

    QByteArray reply_;
    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptThread_;
    std::vector<std::thread> connectionThreads_;
    std::atomic<int> served_ = 0;
};
