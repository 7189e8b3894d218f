#pragma once

#include <string>

// Small helpers over POSIX TCP sockets for the simulated build machines.
namespace TcpSocket {

// A non-blocking listening socket on address:port (0 picks a free port), or -1.
// `boundPort` receives the port it listens on.
int listenOn(const std::string& address, int port, int& boundPort);

void setNonBlocking(int fd);

// The peer's address and port of a connected socket.
std::pair<std::string, int> peerOf(int fd);

} // namespace TcpSocket

// A pipe whose only job is to wake a poll() from another thread.
class WakePipe {
public:
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    int readEnd() const { return fds_[0]; }
    void wake();

private:
    int fds_[2] = {-1, -1};
};
