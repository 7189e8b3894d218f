/*
 * Runs the receiving end of the benchmark and the socket calls both ends share. One thread accepts
 * loopback connections and gives each its own thread, which reads until the stream ends and
 * answers with the count and checksum. The sender hashes what it sends with the same class and
 * compares. A client must half-close before it waits for the answer, or the sink goes on reading
 * until its idle limit.
 */
#include "tcp_sink.h"

#include "loopback_listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Gathers bytes into 8-byte words that keep their place in the stream across calls, so chunks of 3
// and 5 bytes hash like one of 8. The first byte goes lowest, as memcpy reads a word on a
// little-endian processor.
void StreamChecksum::add(const char* data, std::size_t size)
{
    total_ += size;
    for (std::size_t i = 0; i < size; ++i) {
        pending_ |= static_cast<uint64_t>(static_cast<unsigned char>(data[i]))
                    << (8 * pendingBytes_);
        if (++pendingBytes_ == 8) {
            hash_ = (hash_ ^ pending_) * 0x100000001b3ULL;
            pending_ = 0;
            pendingBytes_ = 0;
        }
        // Whole words at a time once aligned to the stream.
        if (pendingBytes_ == 0) {
            // Here i is the last byte used, so the next word starts at i + 1. With 16 bytes and i
            // at 7, bytes 8 to 15 are read and i becomes 15.
            while (i + 8 < size) {
                uint64_t word;
                std::memcpy(&word, data + i + 1, 8);
                hash_ = (hash_ ^ word) * 0x100000001b3ULL;
                i += 8;
            }
        }
    }
}

// Mixes in the unfinished word without changing any state. The total tells apart streams that
// differ in trailing zero bytes, which leave the pending word the same.
uint64_t StreamChecksum::value() const
{
    return ((hash_ ^ pending_) * 0x100000001b3ULL) ^ total_;
}

TcpSink::TcpSink()
{
    listenFd_ = listenOnLoopback(256, port_);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

// The shutdown wakes the blocked accept(). Its thread is joined first because it appends to
// connections_; after that the list can be walked without a lock.
TcpSink::~TcpSink()
{
    ::shutdown(listenFd_, SHUT_RDWR);
    ::close(listenFd_);
    acceptThread_.join();
    for (auto& connection : connections_)
        connection.join();
}

void TcpSink::acceptLoop()
{
    for (;;) {
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            return;
        BenchSocket::limitWaits(fd, 60000);
        connections_.emplace_back([fd] {
            StreamChecksum checksum;
            uint64_t count = 0;
            std::vector<char> buffer(256 * 1024);
            for (;;) {
                const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
                if (got <= 0)
                    break;
                checksum.add(buffer.data(), static_cast<std::size_t>(got));
                count += static_cast<uint64_t>(got);
            }
            uint64_t answer[2] = {count, checksum.value()};
            BenchSocket::sendAll(fd, reinterpret_cast<const char*>(answer), sizeof answer);
            ::close(fd);
        });
    }
}

namespace BenchSocket {

int connectTo(const QByteArray& host, int port, int limitMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (const addrinfo* entry = found; entry != nullptr && fd < 0; entry = entry->ai_next) {
        fd = ::socket(entry->ai_family, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0)
            continue;
        int error = ::connect(fd, entry->ai_addr, entry->ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            pollfd waiting{fd, POLLOUT, 0};
            // Stands if poll() runs out of time; otherwise the socket's own result replaces it, 0
            // meaning connected.
            error = ETIMEDOUT;
            if (::poll(&waiting, 1, limitMs) == 1) {
                socklen_t length = sizeof error;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
            }
        }
        if (error != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    // Back to blocking, since the send and receive time limits have no effect on a non-blocking
    // socket.
    if (fd >= 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        limitWaits(fd, limitMs);
    }
    return fd;
}

void limitWaits(int fd, int limitMs)
{
    const timeval limit{limitMs / 1000, (limitMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool sendAll(int fd, const char* data, std::size_t size)
{
    std::size_t offset = 0;
    while (offset < size) {
        // Without this flag, a peer that has closed would end the whole process with SIGPIPE
        // instead of returning an error.
        const ssize_t sent = ::send(fd, data + offset, size - offset, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        offset += static_cast<std::size_t>(sent);
    }
    return true;
}

bool receiveExactly(int fd, char* data, std::size_t size)
{
    std::size_t offset = 0;
    while (offset < size) {
        const ssize_t got = ::recv(fd, data + offset, size - offset, 0);
        if (got <= 0)
            return false;
        offset += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace BenchSocket
