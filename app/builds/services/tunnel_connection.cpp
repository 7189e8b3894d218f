/*
 * Shuttles bytes between one SSH channel and one local TCP socket without blocking on the socket.
 * The owner polls socketFd() for pollEvents() and hands the result to pump(), which first settles
 * a pending connect and then moves data both ways. Each direction keeps one buffer and an offset
 * into it, and refills the buffer only once the offset has reached its end. finish() is the single
 * way out, and any step may take it, so callers look at state_ again before they touch the
 * channel.
 */
#include "builds/services/tunnel_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

bool wouldBlock()
{
    // EINTR counts as a wait too: the bytes stay buffered and the next pump() tries again.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

} // namespace

TunnelConnection::TunnelConnection(ssh_channel channel, std::vector<Address> targets)
    : channel_(channel)
    , targets_(std::move(targets))
{
    connectNext();
}

TunnelConnection::~TunnelConnection()
{
    finish();
}

short TunnelConnection::pollEvents() const
{
    if (state_ == State::connecting)
        return POLLOUT;
    if (state_ != State::open)
        return 0;
    short events = 0;
    if (toSocketOffset_ < toSocket_.size())
        events |= POLLOUT;
    // POLLIN is asked for only when a read could go somewhere. poll() reports unread input again
    // and again, so asking while the buffer is full or the window is 0 would spin the loop.
    if (!socketEnded_ && toChannelOffset_ >= toChannel_.size() &&
        ssh_channel_window_size(channel_) > 0)
        events |= POLLIN;
    return events;
}

void TunnelConnection::connectNext()
{
    while (nextTarget_ < targets_.size()) {
        // The index moves on before the attempt, so a later call resumes with the next address: if
        // address 0 is refused after EINPROGRESS, completeConnect() comes back here and tries
        // address 1.
        const Address& target = targets_[nextTarget_++];
        if (socket_ >= 0)
            ::close(socket_);
        socket_ = ::socket(target.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket_ < 0) {
            connectError_ = QString::fromLocal8Bit(std::strerror(errno));
            continue;
        }
        if (::connect(socket_, reinterpret_cast<const sockaddr*>(&target.address), target.length) ==
            0) {
            state_ = State::open;
            connected_ = true;
            return;
        }
        // The attempt is under way: state_ stays connecting, and POLLOUT later tells that its
        // outcome is known.
        if (errno == EINPROGRESS)
            return;
        connectError_ = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (connectError_.isEmpty())
        connectError_ = QStringLiteral("no address");
    finish();
}

void TunnelConnection::completeConnect()
{
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length);
    // A finished non-blocking connect leaves its result in SO_ERROR, where 0 means success. The
    // error of an address tried earlier is then cleared.
    if (error == 0) {
        state_ = State::open;
        connected_ = true;
        connectError_.clear();
        return;
    }
    connectError_ = QString::fromLocal8Bit(std::strerror(error));
    connectNext();
}

void TunnelConnection::pump(short revents)
{
    if (state_ == State::connecting) {
        if (revents == 0)
            return;
        completeConnect();
        // Still connecting here means that another address is being tried on a new socket, to
        // which these revents do not belong.
        if (state_ != State::open)
            return;
    }
    if (state_ != State::open)
        return;
    if ((revents & (POLLERR | POLLNVAL)) != 0) {
        finish();
        return;
    }
    channelToSocket();
    // channelToSocket() may have finished the connection and freed the channel, hence the second
    // look at the state.
    if (state_ == State::open)
        socketToChannel(revents);
    const bool drained =
        toSocketOffset_ >= toSocket_.size() && toChannelOffset_ >= toChannel_.size();
    if (state_ == State::open && drained && socketEnded_ && channelEnded_)
        finish();
    // The build machine closed the channel: once its last bytes reached the
    // socket, nothing more can flow.
    if (state_ == State::open && ssh_channel_is_closed(channel_) != 0 && channelEnded_ &&
        toSocketOffset_ >= toSocket_.size())
        finish();
}

void TunnelConnection::channelToSocket()
{
    // The previous chunk must be sent in full before the buffer is reused, so a slow socket leaves
    // further data waiting in the channel.
    while (flushToSocket() && !channelEnded_) {
        toSocket_.resize(chunkBytes);
        const int read = ssh_channel_read_nonblocking(channel_, toSocket_.data(),
                                                      static_cast<uint32_t>(toSocket_.size()), 0);
        // SSH_EOF is itself negative, so it has to be told apart before the general error check
        // below.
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
    // The half-close waits for the last buffered byte and happens once; the socket can still be
    // read afterwards.
    if (state_ == State::open && channelEnded_ && !socketShut_ &&
        toSocketOffset_ >= toSocket_.size()) {
        ::shutdown(socket_, SHUT_WR);
        socketShut_ = true;
    }
}

// True when everything read from the channel has reached the socket.
bool TunnelConnection::flushToSocket()
{
    while (toSocketOffset_ < toSocket_.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE,
        // which would by default end the process.
        const ssize_t sent = ::send(socket_, toSocket_.data() + toSocketOffset_,
                                    toSocket_.size() - toSocketOffset_, MSG_NOSIGNAL);
        if (sent < 0) {
            if (!wouldBlock())
                finish();
            return false;
        }
        toSocketOffset_ += static_cast<std::size_t>(sent);
    }
    return state_ == State::open;
}

void TunnelConnection::socketToChannel(short revents)
{
    if (!flushToChannel() || socketEnded_ || (revents & (POLLIN | POLLHUP)) == 0)
        return;
    const uint32_t window = ssh_channel_window_size(channel_);
    // With a window of 0 the buffer would have no room, and recv() would return 0, which reads
    // below as the end of the stream.
    if (window == 0)
        return;
    // Reads no more than the channel can take now: a window of 1000 gives a read of at most 1000
    // bytes, a window of 1 MiB one of 64 KiB.
    toChannel_.resize(std::min<std::size_t>(chunkBytes, window));
    const ssize_t received = ::recv(socket_, toChannel_.data(), toChannel_.size(), 0);
    if (received < 0) {
        toChannel_.clear();
        if (!wouldBlock())
            finish();
        return;
    }
    toChannel_.resize(static_cast<std::size_t>(received));
    toChannelOffset_ = 0;
    if (received == 0) {
        socketEnded_ = true;
        // Earlier bytes are already in the channel, since flushToChannel() had to succeed before
        // this read, so the end marker follows them.
        ssh_channel_send_eof(channel_);
        return;
    }
    flushToChannel();
}

// True when everything read from the socket has gone into the channel.
bool TunnelConnection::flushToChannel()
{
    if (toChannelOffset_ < toChannel_.size()) {
        const int written =
            ssh_channel_write(channel_, toChannel_.data() + toChannelOffset_,
                              static_cast<uint32_t>(toChannel_.size() - toChannelOffset_));
        if (written < 0) {
            finish();
            return false;
        }
        // A write may take only a part: after 600 of 1000 bytes the offset is 600, the result is
        // false, and the next pump() sends the other 400.
        toChannelOffset_ += static_cast<std::size_t>(written);
    }
    return toChannelOffset_ >= toChannel_.size();
}

void TunnelConnection::finish()
{
    // Makes repeated calls harmless, such as the destructor's after an earlier finish, so the
    // channel is freed once.
    if (state_ == State::finished)
        return;
    state_ = State::finished;
    if (channel_ != nullptr) {
        ssh_channel_close(channel_);
        ssh_channel_free(channel_);
        channel_ = nullptr;
    }
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
}
