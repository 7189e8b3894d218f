/*
 * Opens IPv4 listening sockets, reads peer addresses and provides a pipe that makes a poll()
 * return. Failures in listenOn() come back as -1, while a WakePipe that cannot be created throws.
 */
#include "tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace TcpSocket {

int listenOn(const std::string& address, int port, int& boundPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof local;
    // The steps run in order and stop at the first failure, which closes the socket. getsockname
    // overwrites `local`, so port 0 is replaced by the port the system picked.
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(fd, 128) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        ::close(fd);
        return -1;
    }
    setNonBlocking(fd);
    boundPort = ntohs(local.sin_port);
    return fd;
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

std::pair<std::string, int> peerOf(int fd)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    char text[INET_ADDRSTRLEN] = "0.0.0.0";
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0)
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    return {text, ntohs(peer.sin_port)};
}

} // namespace TcpSocket

WakePipe::WakePipe()
{
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create a wake pipe");
}

WakePipe::~WakePipe()
{
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void WakePipe::wake()
{
    const char byte = 1;
    // The result may be ignored: the pipe is non-blocking, and a write that fails because it is
    // full leaves it readable, so the poll still wakes.
    [[maybe_unused]] const auto written = ::write(fds_[1], &byte, 1);
}
