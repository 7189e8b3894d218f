#include "builds/services/ssh_tunnel_worker.h"

#include <QByteArray>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <libssh/server.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* userName = "quorix";
constexpr long sshTimeoutSeconds = 15;
constexpr int readTurnsPerWait = 64;
constexpr const char* preferredCiphers =
    "aes128-gcm@openssh.com,aes256-gcm@openssh.com,chacha20-poly1305@openssh.com,aes128-ctr,"
    "aes256-ctr";

using Clock = std::chrono::steady_clock;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Every address of host:port, in the order the resolver gives them.
std::vector<TunnelConnection::Address> resolve(const QString& host, int port, QString& error)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(),
                                 &hints, &found);
    std::vector<TunnelConnection::Address> addresses;
    if (rc != 0) {
        error = QString::fromLocal8Bit(::gai_strerror(rc));
        return addresses;
    }
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        TunnelConnection::Address address;
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return addresses;
}

} // namespace

SshTunnelWorker::SshTunnelWorker(SshTunnelSettings settings, Callbacks callbacks)
    : settings_(std::move(settings))
    , callbacks_(std::move(callbacks))
{
    state_.remotePort = settings_.remotePort;
    state_.localHost = settings_.localHost;
    state_.localPort = settings_.localPort;
    if (::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0)
        wakeFds_[0] = wakeFds_[1] = -1;
}

SshTunnelWorker::~SshTunnelWorker()
{
    for (const int fd : wakeFds_)
        if (fd >= 0)
            ::close(fd);
}

void SshTunnelWorker::stop()
{
    stopping_ = true;
    const char byte = 1;
    if (wakeFds_[1] >= 0) [[maybe_unused]]
        const auto written = ::write(wakeFds_[1], &byte, 1);
    // Cuts short a key exchange or an authentication waiting for the build machine.
    const int fd = socket_;
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void SshTunnelWorker::run()
{
    report();
    session_ = ssh_new();
    if (session_ != nullptr && connectSocket() && logIn() && forward())
        serve();
    connections_.clear();
    for (ssh_channel channel : accepted_)
        ssh_channel_free(channel);
    accepted_.clear();
    const int fd = socket_.exchange(-1);
    if (session_ != nullptr) {
        ssh_disconnect(session_);
        ssh_free(session_); // closes the socket
    } else if (fd >= 0) {
        ::close(fd);
    }
    if (state_.phase != TunnelState::Phase::failed) {
        state_.phase = TunnelState::Phase::closed;
        report();
    }
}

// A TCP connection to the build machine that stop() can cut short.
bool SshTunnelWorker::connectSocket()
{
    QString error;
    const auto addresses = resolve(settings_.sshHost, settings_.sshPort, error);
    for (const auto& address : addresses) {
        const int fd =
            ::socket(address.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        socket_ = fd;
        int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd fds[2] = {{wakeFds_[0], POLLIN, 0}, {fd, POLLOUT, 0}};
            rc = ::poll(fds, 2, static_cast<int>(sshTimeoutSeconds * 1000));
            int soError = ETIMEDOUT;
            socklen_t length = sizeof soError;
            if (rc > 0 && fds[1].revents != 0)
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
            rc = soError == 0 ? 0 : -1;
            errno = soError;
        }
        if (stopping_)
            return false;
        if (rc == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            ssh_options_set(session_, SSH_OPTIONS_FD, &fd);
            return true;
        }
        error = systemError(errno);
        socket_ = -1;
        ::close(fd);
    }
    fail(TunnelState::Failure::unreachable, error);
    return false;
}

bool SshTunnelWorker::logIn()
{
    const QByteArray host = settings_.sshHost.toUtf8();
    const unsigned int port = static_cast<unsigned int>(settings_.sshPort);
    ssh_options_set(session_, SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(session_, SSH_OPTIONS_PORT, &port);
    ssh_options_set(session_, SSH_OPTIONS_USER, userName);
    ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &sshTimeoutSeconds);
    // Neither the user's configuration nor known_hosts take part: the build
    // machine's key is pinned per build.
    const int no = 0;
    ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &no);
    // AES-GCM first: with the processor's AES instructions libssh carries more
    // than twice the bytes it does with ChaCha20-Poly1305 for the same work.
    ssh_options_set(session_, SSH_OPTIONS_CIPHERS_C_S, preferredCiphers);
    ssh_options_set(session_, SSH_OPTIONS_CIPHERS_S_C, preferredCiphers);
    if (ssh_connect(session_) != SSH_OK) {
        fail(TunnelState::Failure::unreachable, sshError());
        return false;
    }

    ssh_key key = nullptr;
    unsigned char* hash = nullptr;
    size_t hashLength = 0;
    QString fingerprint;
    if (ssh_get_server_publickey(session_, &key) == SSH_OK &&
        ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) == 0) {
        char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
        fingerprint = QString::fromLatin1(text);
        ssh_string_free_char(text);
        ssh_clean_pubkey_hash(&hash);
    }
    ssh_key_free(key);
    if (fingerprint.isEmpty() ||
        (!settings_.pinnedHostKey.isEmpty() && fingerprint != settings_.pinnedHostKey)) {
        fail(TunnelState::Failure::hostKeyChanged, fingerprint);
        return false;
    }

    const int auth =
        ssh_userauth_password(session_, nullptr, settings_.password.toUtf8().constData());
    if (auth != SSH_AUTH_SUCCESS) {
        if (auth == SSH_AUTH_ERROR)
            fail(TunnelState::Failure::unreachable, sshError());
        else
            fail(TunnelState::Failure::authenticationRefused, {});
        return false;
    }
    if (settings_.pinnedHostKey.isEmpty() && callbacks_.hostKeyAccepted)
        callbacks_.hostKeyAccepted(fingerprint);
    return true;
}

bool SshTunnelWorker::forward()
{
    // Installed before the request: a connection that reaches the build
    // machine's port as soon as it listens is opened to us while we still wait
    // for the answer, often in the same read. Without a callback libssh would
    // queue that channel open where nothing takes it, and the connection
    // would hang unconfirmed.
    ssh_set_message_callback(session_, &SshTunnelWorker::onMessage, this);
    int boundPort = 0;
    if (ssh_channel_listen_forward(session_, "", settings_.remotePort, &boundPort) != SSH_OK) {
        fail(TunnelState::Failure::forwardRefused, sshError());
        return false;
    }
    if (boundPort != 0)
        state_.remotePort = boundPort;
    QString error;
    targets_ = resolve(settings_.localHost, settings_.localPort, error);
    state_.localError = error;
    state_.phase = TunnelState::Phase::forwarding;
    report();
    return true;
}

void SshTunnelWorker::serve()
{
    ssh_set_blocking(session_, 0);
    ssh_event event = ssh_event_new();
    ssh_event_add_session(event, session_);

    auto nextKeepAlive = Clock::now() + settings_.keepAliveInterval;
    std::vector<pollfd> fds;
    while (!stopping_) {
        // Channels accepted since the last turn, including during the forward
        // request, are joined to the local host and port before the wait.
        for (ssh_channel channel : accepted_)
            connections_.push_back(std::make_unique<TunnelConnection>(channel, targets_));
        accepted_.clear();
        const auto now = Clock::now();
        if (now >= nextKeepAlive) {
            sendKeepAlive();
            nextKeepAlive = now + settings_.keepAliveInterval;
        }
        fds.clear();
        fds.push_back({wakeFds_[0], POLLIN, 0});
        const bool writePending = (ssh_get_poll_flags(session_) & SSH_WRITE_PENDING) != 0;
        fds.push_back({ssh_get_fd(session_),
                       static_cast<short>(writePending ? POLLIN | POLLOUT : POLLIN), 0});
        for (const auto& connection : connections_)
            fds.push_back({connection->socketFd(), connection->pollEvents(), 0});
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(nextKeepAlive - now);
        if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long>(0, wait.count()))) < 0 &&
            errno != EINTR)
            break;
        if (fds[0].revents != 0 || stopping_)
            break;
        // libssh reads a few kilobytes per turn of its own poll: what has
        // arrived is taken in several turns, up to a bound, before the
        // connections are served.
        for (int turn = 0; turn < readTurnsPerWait && ssh_event_dopoll(event, 0) == SSH_OK;
             ++turn) {
        }
        if (ssh_is_connected(session_) == 0) {
            fail(TunnelState::Failure::connectionLost, sshError());
            break;
        }

        std::size_t index = 2;
        bool localErrorChanged = false;
        for (auto it = connections_.begin(); it != connections_.end();) {
            TunnelConnection& connection = **it;
            const short revents = index < fds.size() && fds[index].fd == connection.socketFd()
                                      ? fds[index].revents
                                      : 0;
            ++index;
            const bool wasConnected = connection.connected();
            connection.pump(revents);
            const QString& error = connection.connectError();
            if (connection.finished() && !error.isEmpty() && error != state_.localError) {
                state_.localError = error;
                localErrorChanged = true;
            } else if (!wasConnected && connection.connected() && !state_.localError.isEmpty()) {
                state_.localError.clear();
                localErrorChanged = true;
            }
            it = connection.finished() ? connections_.erase(it) : std::next(it);
        }
        if (localErrorChanged)
            report();
    }
    ssh_event_remove_session(event, session_);
    ssh_event_free(event);
}

// libssh keeps the answer to a keep-alive (OpenSSH always answers with a
// failure) until its next global request, which then only takes that answer
// and sends nothing: every other keep-alive would be lost. The first call takes
// a waiting answer, if any; the second sends when the first did not.
void SshTunnelWorker::sendKeepAlive()
{
    ssh_send_keepalive(session_);
    ssh_send_keepalive(session_);
}

// Forwarded connections are accepted as they arrive; everything else the build
// machine may ask is refused.
int SshTunnelWorker::onMessage(ssh_session, ssh_message message, void* userdata)
{
    auto* self = static_cast<SshTunnelWorker*>(userdata);
    if (ssh_message_type(message) == SSH_REQUEST_CHANNEL_OPEN &&
        ssh_message_subtype(message) == SSH_CHANNEL_FORWARDED_TCPIP) {
        if (ssh_channel channel = ssh_message_channel_request_open_reply_accept(message))
            self->accepted_.push_back(channel);
        return 0;
    }
    return 1;
}

void SshTunnelWorker::fail(TunnelState::Failure failure, const QString& detail)
{
    if (stopping_)
        return;
    state_.phase = TunnelState::Phase::failed;
    state_.failure = failure;
    state_.detail = detail;
    report();
}

void SshTunnelWorker::report()
{
    if (callbacks_.stateChanged)
        callbacks_.stateChanged(state_);
}

QString SshTunnelWorker::sshError() const
{
    return QString::fromUtf8(ssh_get_error(session_));
}
