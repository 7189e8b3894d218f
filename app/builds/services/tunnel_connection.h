#pragma once

#include <QString>
#include <libssh/libssh.h>
#include <netdb.h>
#include <vector>

// One forwarded connection of the tunnel: a channel opened by the build machine,
// joined to a new TCP connection to the local host and port. The local
// connection is made without blocking, trying each address of the host in turn.
// Bytes flow both ways with flow control (the socket is read only as far as the
// channel's window reaches, the channel only while the socket has taken what was
// read before), and each side's end is passed on as a half-close.
class TunnelConnection {
public:
    struct Address {
        sockaddr_storage address{};
        socklen_t length = 0;
    };

    // Takes ownership of `channel`.
    TunnelConnection(ssh_channel channel, std::vector<Address> targets);
    ~TunnelConnection();
    TunnelConnection(const TunnelConnection&) = delete;
    TunnelConnection& operator=(const TunnelConnection&) = delete;

    int socketFd() const { return socket_; }
    short pollEvents() const;
    void pump(short revents);
    bool finished() const { return state_ == State::finished; }
    // Whether the local host and port were reached.
    bool connected() const { return connected_; }
    // Why the local host and port could not be reached; empty when they could.
    const QString& connectError() const { return connectError_; }

private:
    enum class State { connecting, open, finished };

    void connectNext();
    void completeConnect();
    void channelToSocket();
    void socketToChannel(short revents);
    bool flushToSocket();
    bool flushToChannel();
    void finish();

    ssh_channel channel_;
    std::vector<Address> targets_;
    std::size_t nextTarget_ = 0;
    int socket_ = -1;
    State state_ = State::connecting;
    QString connectError_;
    std::vector<char> toSocket_;
    std::size_t toSocketOffset_ = 0;
    std::vector<char> toChannel_;
    std::size_t toChannelOffset_ = 0;
    bool socketEnded_ = false;
    bool channelEnded_ = false;
    bool socketShut_ = false;
    bool connected_ = false;
};
