/*
 * Serves one SSH connection on its own thread: key exchange, password login, then a poll loop that
 * carries remote port forwards until the client leaves or the owner stops it. Requests for
 * forwards arrive through libssh callbacks, which run inside that loop, so the lists of forwards
 * and connections belong to the session thread and need no lock. The destructor, on the owner's
 * thread, sets a flag, wakes the loop, shuts the socket down and joins before it frees the
 * session.
 */
#include "ssh_machine_session.h"

#include <cstring>
#include <libssh/server.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* kUser = "quorix";
constexpr int kMaximumAuthAttempts = 6;

// Goes through the whole expected text instead of stopping at the first mismatch. A different
// length sets the result from the start: "abc" against "abcd" begins with difference 1, and the
// absent fourth character counts as 0.
bool sameText(const char* given, const std::string& expected)
{
    if (given == nullptr)
        return false;
    const std::size_t length = std::strlen(given);
    unsigned char difference = length == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ (i < length ? given[i] : 0));
    return difference == 0;
}

} // namespace

SshMachineSession::SshMachineSession(ssh_session session, std::string listenAddress,
                                     std::string password, bool connectionWithForwardAnswer,
                                     SshMachineCounters& counters)
    : session_(session)
    , listenAddress_(std::move(listenAddress))
    , password_(std::move(password))
    , connectionWithForwardAnswer_(connectionWithForwardAnswer)
    , counters_(counters)
{
    ++counters_.connections;
    // Started last, when every member the thread uses has been initialised.
    thread_ = std::thread([this] { run(); });
}

SshMachineSession::~SshMachineSession()
{
    // The flag is set before the wake-up, so the loop cannot miss the reason it was woken for.
    stopping_ = true;
    wake_.wake();
    // Unblocks a key exchange or authentication that waits for the client.
    const int fd = ssh_get_fd(session_);
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
    thread_.join();
    // Only after the join, because the thread uses the session until its end.
    ssh_free(session_);
}

void SshMachineSession::run()
{
    const long timeoutSeconds = 10;
    ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeoutSeconds);
    if (ssh_handle_key_exchange(session_) == SSH_OK && authenticate()) {
        ++counters_.authenticated;
        serve();
    }
    closeForwards();
    // The connections were built on session_, so they go before it is disconnected.
    connections_.clear();
    ssh_disconnect(session_);
    // Set last: once ended() is true, the thread has finished its clean-up.
    ended_ = true;
}

bool SshMachineSession::authenticate()
{
    // Only password logins use up an attempt; other messages are answered and the loop goes on.
    for (int attempts = 0; attempts < kMaximumAuthAttempts && !stopping_;) {
        ssh_message message = ssh_message_get(session_);
        if (message == nullptr)
            return false;
        const bool isPassword = ssh_message_type(message) == SSH_REQUEST_AUTH &&
                                ssh_message_subtype(message) == SSH_AUTH_METHOD_PASSWORD;
        if (isPassword) {
            ++attempts;
            ++counters_.passwordAttempts;
            if (sameText(ssh_message_auth_user(message), kUser) &&
                sameText(ssh_message_auth_password(message), password_)) {
                ssh_message_auth_reply_success(message, 0);
                ssh_message_free(message);
                return true;
            }
        }
        if (ssh_message_type(message) == SSH_REQUEST_AUTH) {
            // The refusal names password as the one method the client can go on with.
            ssh_message_auth_set_methods(message, SSH_AUTH_METHOD_PASSWORD);
            ssh_message_reply_default(message);
        } else {
            ssh_message_reply_default(message);
        }
        ssh_message_free(message);
    }
    return false;
}

void SshMachineSession::serve()
{
    callbacks_.userdata = this;
    callbacks_.global_request_function = &SshMachineSession::onGlobalRequest;
    // Fills in the size field that libssh checks, so it must come before ssh_set_callbacks. libssh
    // keeps the pointer, which is why callbacks_ is a member and not a local.
    ssh_callbacks_init(&callbacks_);
    ssh_set_callbacks(session_, &callbacks_);
    ssh_set_message_callback(session_, &SshMachineSession::onMessage, this);
    ssh_set_blocking(session_, 0);
    ssh_event event = ssh_event_new();
    ssh_event_add_session(event, session_);

    std::vector<pollfd> fds;
    while (!stopping_ && ssh_is_connected(session_) != 0) {
        // The slots are the wake pipe, the SSH socket, the forwards, then the connections. With 2
        // forwards and 3 connections, the forwards are at 2 and 3 and the connections at 4 to 6.
        fds.clear();
        fds.push_back({wake_.readEnd(), POLLIN, 0});
        // POLLOUT is asked for only while output is pending; a socket is nearly always writable,
        // and poll would otherwise return at once each time.
        const short sshEvents =
            (ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) != 0 ? POLLIN | POLLOUT : POLLIN;
        fds.push_back({ssh_get_fd(session_), sshEvents, 0});
        for (const Forward& forward : forwards_)
            fds.push_back({forward.listenFd, POLLIN, 0});
        for (const auto& connection : connections_)
            fds.push_back({connection->socketFd(), connection->pollEvents(), 0});
        if (::poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR)
            break;
        if (fds[0].revents != 0)
            break;
        // Reads what has arrived without waiting and runs the callbacks, which may add or remove
        // forwards after fds was filled.
        if (ssh_event_dopoll(event, 0) == SSH_ERROR && ssh_is_connected(session_) == 0)
            break;

        std::size_t index = 2;
        // A copy, so the loop stays valid even if forwards_ changes while a connection is being
        // opened.
        const std::vector<Forward> forwards = forwards_;
        for (const Forward& forward : forwards) {
            if (index < fds.size() && fds[index].fd == forward.listenFd &&
                (fds[index].revents & POLLIN) != 0)
                acceptForwarded(forward);
            ++index;
        }
        index = 2 + forwards.size();
        for (auto it = connections_.begin(); it != connections_.end();) {
            // The slot counts only if its descriptor matches. If a forward was added to 1 forward
            // and 1 connection, the connection is looked for at slot 4 instead of 3, gets 0
            // events, and is found again in the next round.
            const short revents =
                index < fds.size() && fds[index].fd == (*it)->socketFd() ? fds[index].revents : 0;
            ++index;
            (*it)->pump(revents);
            it = (*it)->finished() ? connections_.erase(it) : std::next(it);
        }
    }
    ssh_event_remove_session(event, session_);
    ssh_event_free(event);
}

void SshMachineSession::acceptForwarded(const Forward& forward)
{
    // Takes every waiting connection and ends at the first failing accept, so the listening socket
    // must be non-blocking or the session would hang here.
    for (;;) {
        const int fd = ::accept4(forward.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        connections_.push_back(std::make_unique<ForwardedConnection>(
            session_, fd, forward.requestedAddress, forward.boundPort));
    }
}

void SshMachineSession::answerForwardWithConnection(ssh_message message, const Forward& forward)
{
    // The wait holds up the whole session. If no connection comes in time, the answer goes out
    // alone.
    pollfd waiting{forward.listenFd, POLLIN, 0};
    ::poll(&waiting, 1, 5000);
    const int fd = ssh_get_fd(session_);
    // TCP_CORK holds back partial segments, so the answer and the channel open gather until the
    // cork is removed.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
    ssh_message_global_request_reply_success(message, static_cast<uint16_t>(forward.boundPort));
    acceptForwarded(forward);
    int off = 0;
    ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
}

void SshMachineSession::handleGlobalRequest(ssh_message message)
{
    switch (ssh_message_subtype(message)) {
    case SSH_GLOBAL_REQUEST_KEEPALIVE:
        ++counters_.keepalives;
        ssh_message_global_request_reply_success(message, 0);
        return;
    case SSH_GLOBAL_REQUEST_TCPIP_FORWARD: {
        Forward forward;
        const char* address = ssh_message_global_request_address(message);
        forward.requestedAddress = address != nullptr ? address : "";
        forward.requestedPort = ssh_message_global_request_port(message);
        // A requested port of 0 lets the system choose; the client learns the choice from
        // boundPort in the answer.
        forward.listenFd =
            TcpSocket::listenOn(listenAddress_, forward.requestedPort, forward.boundPort);
        if (forward.listenFd < 0) {
            ssh_message_reply_default(message);
            return;
        }
        forwards_.push_back(forward);
        ++counters_.forwards;
        if (connectionWithForwardAnswer_)
            answerForwardWithConnection(message, forward);
        else
            ssh_message_global_request_reply_success(message,
                                                     static_cast<uint16_t>(forward.boundPort));
        return;
    }
    case SSH_GLOBAL_REQUEST_CANCEL_TCPIP_FORWARD: {
        const int port = ssh_message_global_request_port(message);
        for (auto it = forwards_.begin(); it != forwards_.end(); ++it) {
            // Either port identifies the forward, and the first match is taken. Only the listener
            // closes; connections already accepted go on.
            if (it->boundPort == port || it->requestedPort == port) {
                ::close(it->listenFd);
                forwards_.erase(it);
                ssh_message_global_request_reply_success(message, 0);
                return;
            }
        }
        ssh_message_reply_default(message);
        return;
    }
    default:
        ssh_message_reply_default(message);
    }
}

void SshMachineSession::closeForwards()
{
    for (const Forward& forward : forwards_)
        ::close(forward.listenFd);
    forwards_.clear();
}

// libssh takes a plain function, so the session comes back through userdata, set in serve().
void SshMachineSession::onGlobalRequest(ssh_session, ssh_message message, void* userdata)
{
    static_cast<SshMachineSession*>(userdata)->handleGlobalRequest(message);
}

// Everything else a client may ask (a shell, a direct connection) is refused.
int SshMachineSession::onMessage(ssh_session, ssh_message, void*)
{
    // Returning 1 leaves the message to libssh, which sends its default reply.
    return 1;
}
