#pragma once

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// An order-sensitive 64-bit checksum of a byte stream, whatever the chunks it
// arrives in.
class StreamChecksum {
public:
    void add(const char* data, std::size_t size);
    uint64_t value() const;

private:
    uint64_t hash_ = 0xcbf29ce484222325ULL;
    uint64_t pending_ = 0;
    int pendingBytes_ = 0;
    uint64_t total_ = 0;
};

// The local service of the benchmark: for each connection it reads until the
// other side half-closes, then answers the byte count and checksum of what it
// got (16 bytes) and closes. A connection idle for a minute is dropped.
class TcpSink {
public:
    TcpSink();
    ~TcpSink();
    int port() const { return port_; }

private:
    void acceptLoop();

    int listenFd_ = -1;
    int port_ = 0;
    std::thread acceptThread_;
    std::vector<std::thread> connections_;
};

// Blocking sockets whose every step has a time limit: nothing in the benchmark
// can wait for ever on a tunnel that does not carry.
namespace BenchSocket {
// A connection to host:port made within `limitMs`, whose sends and receives
// each give up after `limitMs` without progress; -1 when none was made.
int connectTo(const QByteArray& host, int port, int limitMs);
void limitWaits(int fd, int limitMs);
// False when the peer stopped taking bytes or the limit passed.
bool sendAll(int fd, const char* data, std::size_t size);
// Reads exactly `size` bytes; false when the stream ended first or the limit passed.
bool receiveExactly(int fd, char* data, std::size_t size);
} // namespace BenchSocket
