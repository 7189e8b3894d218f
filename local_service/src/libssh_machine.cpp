/*
 * Runs an SSH listener on a thread of its own, which hands every accepted socket to a session
 * object kept in a list. The sessions add to shared counters that the tally reads. A wake pipe
 * ends the accept loop, and the destructor relies on that to take things down in order.
 */
#include "libssh_machine.h"

#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

LibsshMachine::LibsshMachine(SshMachineOptions options)
    : options_(std::move(options))
{
    bind_ = ssh_bind_new();
    if (bind_ == nullptr || !useNewHostKey())
        throw std::runtime_error("cannot prepare the SSH server");
    listenFd_ = TcpSocket::listenOn(options_.address, 0, port_);
    if (listenFd_ < 0) {
        ssh_bind_free(bind_);
        throw std::runtime_error("cannot listen on " + options_.address);
    }
    // Started last, as the loop uses the bind, the listening socket and the port's setup.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LibsshMachine::~LibsshMachine()
{
    // The loop must have ended before its socket is closed and its list cleared; the sessions go
    // before the bind they were accepted on.
    wake_.wake();
    acceptThread_.join();
    ::close(listenFd_);
    sessions_.clear();
    ssh_bind_free(bind_);
}

SshMachineTally LibsshMachine::tally() const
{
    return {counters_.connections.load(), counters_.passwordAttempts.load(),
            counters_.authenticated.load(), counters_.keepalives.load(), counters_.forwards.load()};
}

bool LibsshMachine::useNewHostKey()
{
    ssh_key key = nullptr;
    if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) != SSH_OK)
        return false;
    // The bind takes the key over and frees the one it held.
    return ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_IMPORT_KEY, key) == SSH_OK;
}

void LibsshMachine::acceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{wake_.readEnd(), POLLIN, 0}, {listenFd_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        // Checked before the listening socket, so a stop wins over a waiting connection. After
        // EINTR both revents are still 0 and the loop polls again.
        if (fds[0].revents != 0)
            return;
        if ((fds[1].revents & POLLIN) == 0)
            continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            serve(fd);
    }
}

void LibsshMachine::serve(int fd)
{
    std::lock_guard lock(mutex_);
    sessions_.remove_if([](const auto& session) { return session->ended(); });
    ssh_session session = ssh_new();
    if (session == nullptr || ssh_bind_accept_fd(bind_, session, fd) != SSH_OK) {
        ssh_free(session);
        ::close(fd);
        return;
    }
    sessions_.push_back(
        std::make_unique<SshMachineSession>(session, options_.address, options_.password,
                                            options_.connectionWithForwardAnswer, counters_));
    // Replaced after the accept, so the new key is shown from the next connection on.
    if (options_.changingHostKey)
        useNewHostKey();
}
