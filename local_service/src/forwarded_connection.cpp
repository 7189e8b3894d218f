/*
 * Carries bytes between one connected socket and an SSH channel. The caller polls the socket for
 * pollEvents() and hands the result to pump(), which opens the channel if needed, then moves data
 * towards the socket and after that towards the channel. Each direction has one buffer with an
 * offset, refilled only when its old contents are gone. The helpers may call finish(), which frees
 * the channel and closes the socket, so state_ is checked before channel_ is used again.
 */
#include "forwarded_connection.h"

#include "tcp_socket.h"

#include <algorithm>
#include <cerrno>
#include <libssh/server.h>
#include <poll.h>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

} // namespace

ForwardedConnection::ForwardedConnection(ssh_session session, int socketFd,
                                         std::string boundAddress, int boundPort)
    : session_(session)
    , socket_(socketFd)
    , boundAddress_(std::move(boundAddress))
    , boundPort_(boundPort)
{
    TcpSocket::setNonBlocking(socket_);
    std::tie(originAddress_, originPort_) = TcpSocket::peerOf(socket_);
    channel_ = ssh_channel_new(session_);
    if (channel_ == nullptr)
        finish();
    else
        open();
}

ForwardedConnection::~ForwardedConnection()
{
    finish();
}

short ForwardedConnection::pollEvents() const
{
    // While the channel is opening this asks for nothing, so pump() must also be called without
    // socket events to get it open.
    if (state_ != State::open)
        return 0;
    short events = 0;
    if (toSocketOffset_ < toSocket_.size())
        events |= POLLOUT;
    // Without the window check, waiting input would wake poll() again and again while none of it
    // could be read.
    if (!socketEnded_ && toChannelOffset_ >= toChannel_.size() &&
        ssh_channel_window_size(channel_) > 0)
        events |= POLLIN;
    return events;
}

void ForwardedConnection::open()
{
    // A result such as SSH_AGAIN leaves the state at opening, and the next pump() repeats the
    // call.
    const int rc = ssh_channel_open_reverse_forward(channel_, boundAddress_.c_str(), boundPort_,
                                                    originAddress_.c_str(), originPort_);
    if (rc == SSH_OK)
        state_ = State::open;
    else if (rc == SSH_ERROR)
        finish();
}

void ForwardedConnection::pump(short revents)
{
    if (state_ == State::opening)
        open();
    if (state_ != State::open)
        return;
    // POLLHUP is left out here because unread bytes may still wait in the socket;
    // socketToChannel() reads them up to the end.
    if ((revents & (POLLERR | POLLNVAL)) != 0) {
        finish();
        return;
    }
    channelToSocket();
    if (state_ == State::open)
        socketToChannel(revents);
    if (state_ == State::open && socketEnded_ && channelEnded_ &&
        toSocketOffset_ >= toSocket_.size() && toChannelOffset_ >= toChannel_.size())
        finish();
    // The client closed the channel: once its last bytes reached the socket,
    // nothing more can flow.
    if (state_ == State::open && ssh_channel_is_closed(channel_) != 0 && channelEnded_ &&
        toSocketOffset_ >= toSocket_.size())
        finish();
}

void ForwardedConnection::channelToSocket()
{
    while (flushToSocket() && !channelEnded_) {
        toSocket_.resize(kChunkBytes);
        const int read = ssh_channel_read_nonblocking(channel_, toSocket_.data(),
                                                      static_cast<uint32_t>(toSocket_.size()), 0);
        if (read == SSH_EOF) {
            channelEnded_ = true;
            toSocket_.clear();
            toSocketOffset_ = 0;
            break;
        }
        if (read < 0) {
            finish();
            return;
        }
        toSocket_.resize(static_cast<std::size_t>(read));
        toSocketOffset_ = 0;
        if (read == 0) {
            if (ssh_channel_is_eof(channel_) != 0)
                channelEnded_ = true;
            break;
        }
    }
    // The half-close waits for the last buffered bytes, since nothing can be sent after SHUT_WR.
    if (channelEnded_ && !socketShut_ && toSocketOffset_ >= toSocket_.size()) {
        ::shutdown(socket_, SHUT_WR);
        socketShut_ = true;
    }
}

// True when everything read from the channel has reached the socket.
bool ForwardedConnection::flushToSocket()
{
    while (toSocketOffset_ < toSocket_.size()) {
        const ssize_t sent = ::send(socket_, toSocket_.data() + toSocketOffset_,
                                    toSocket_.size() - toSocketOffset_, MSG_NOSIGNAL);
        if (sent < 0) {
            // A full socket keeps the rest for later: if 60 of 100 bytes were taken, the offset
            // stays at 60 and pollEvents() asks for POLLOUT.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                finish();
            return false;
        }
        toSocketOffset_ += static_cast<std::size_t>(sent);
    }
    return state_ == State::open;
}

void ForwardedConnection::socketToChannel(short revents)
{
    if (!flushToChannel() || socketEnded_ || (revents & (POLLIN | POLLHUP)) == 0)
        return;
    const uint32_t window = ssh_channel_window_size(channel_);
    if (window == 0)
        return;
    // Reads no more than the channel accepts: a window of 1000 allows 1000 bytes, one of 200000
    // allows 65536.
    toChannel_.resize(std::min<std::size_t>(kChunkBytes, window));
    const ssize_t received = ::recv(socket_, toChannel_.data(), toChannel_.size(), 0);
    if (received < 0) {
        // The buffer was already resized for the read, so its filler bytes would otherwise count
        // as data to send.
        toChannel_.clear();
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            finish();
        return;
    }
    toChannel_.resize(static_cast<std::size_t>(received));
    toChannelOffset_ = 0;
    if (received == 0) {
        // The EOF comes after all data because flushToChannel() returned true above; the flag
        // keeps a later pump() from sending it twice.
        socketEnded_ = true;
        ssh_channel_send_eof(channel_);
        return;
    }
    flushToChannel();
}

// True when everything read from the socket has gone into the channel.
bool ForwardedConnection::flushToChannel()
{
    if (toChannelOffset_ < toChannel_.size()) {
        const int written =
            ssh_channel_write(channel_, toChannel_.data() + toChannelOffset_,
                              static_cast<uint32_t>(toChannel_.size() - toChannelOffset_));
        if (written < 0) {
            finish();
            return false;
        }
        toChannelOffset_ += static_cast<std::size_t>(written);
    }
    return toChannelOffset_ >= toChannel_.size();
}

void ForwardedConnection::finish()
{
    // The destructor calls this again after an earlier finish, when the descriptor number may
    // already belong to another file.
    if (state_ == State::finished)
        return;
    state_ = State::finished;
    if (channel_ != nullptr) {
        ssh_channel_close(channel_);
        ssh_channel_free(channel_);
        channel_ = nullptr;
    }
    ::close(socket_);
}
