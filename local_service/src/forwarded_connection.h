#pragma once

#include <libssh/libssh.h>
#include <string>
#include <vector>

// One connection made to a forwarded port of a build machine, carried back to
// the client as a "forwarded-tcpip" channel. Bytes flow both ways with flow
// control: the socket is read only as far as the channel's window reaches, and
// the channel only while the socket has taken what was read before. Each side's
// end is passed on as a half-close (EOF on the channel, shutdown on the socket).
class ForwardedConnection {
public:
    // `boundAddress` is the exact address text the client sent in its
    // "tcpip-forward" request; the channel names it so the client can match it.
    ForwardedConnection(ssh_session session, int socketFd, std::string boundAddress, int boundPort);
    ~ForwardedConnection();
    ForwardedConnection(const ForwardedConnection&) = delete;
    ForwardedConnection& operator=(const ForwardedConnection&) = delete;

    int socketFd() const { return socket_; }
    // What the socket should be polled for.
    short pollEvents() const;
    // Moves what can move now; `revents` is what poll() reported on the socket.
    void pump(short revents);
    bool finished() const { return state_ == State::finished; }

private:
    enum class State { opening, open, finished };

    void open();
    void channelToSocket();
    void socketToChannel(short revents);
    bool flushToSocket();
    bool flushToChannel();
    void finish();

    ssh_session session_;
    ssh_channel channel_ = nullptr;
    int socket_;
    std::string boundAddress_;
    int boundPort_;
    std::string originAddress_;
    int originPort_ = 0;
    State state_ = State::opening;
    std::vector<char> toSocket_;
    std::size_t toSocketOffset_ = 0;
    std::vector<char> toChannel_;
    std::size_t toChannelOffset_ = 0;
    bool socketEnded_ = false;  // the socket's peer has finished sending
    bool channelEnded_ = false; // the client has finished sending
    bool socketShut_ = false;
};
