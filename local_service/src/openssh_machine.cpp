/*
 * Runs a private sshd as a child process and learns what it does from its log. The constructor
 * works in a fixed order: account password, folder, host key, port, configuration, start, wait;
 * the configuration names the key and the port, so both must exist first. The log file in the
 * folder is the one channel back from sshd: waitUntilListening looks in it for the sign of
 * readiness, and tally counts connections, logins and forwards in it.
 */
#include "openssh_machine.h"

#include "quorix_account.h"
#include "system_program.h"
#include "tcp_socket.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <libssh/libssh.h>
#include <map>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSshd = "/usr/sbin/sshd";
// sshd's privilege separation folder, which it expects to exist.
constexpr const char* kPrivilegeSeparationFolder = "/run/sshd";
// The timeout message in waitUntilListening spells out 10 s, so the two change together.
constexpr std::chrono::seconds kStartTimeout{10};

fs::path newFolder()
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error)
        base = "/tmp";
    // mkdtemp overwrites the six X in place, so the pattern has to be a writable string; it then
    // holds the name of the folder made.
    std::string pattern = (base / "quorix-sshd-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder for sshd in " + base.string());
    return pattern;
}

int freePort(const std::string& address)
{
    // Listening on port 0 lets the system pick a free port, which comes back in port. The socket
    // is closed before returning so that sshd can bind that port itself.
    int port = 0;
    const int fd = TcpSocket::listenOn(address, 0, port);
    if (fd < 0)
        throw std::runtime_error("no free port on " + address);
    ::close(fd);
    return port;
}

int countOf(const std::string& text, const std::string& needle)
{
    // Counts matches that do not overlap: "aa" occurs twice in "aaaa". The needle must not be
    // empty, as the search would then never move forward.
    int count = 0;
    for (auto at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// Every process below `root`, children before their own children.
std::vector<pid_t> descendantsOf(pid_t root)
{
    // One pass over /proc maps each parent to its children. Entries whose names are not all digits
    // are no processes, and a process that ends before its status is read simply adds nothing.
    std::multimap<pid_t, pid_t> children;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream status(entry.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("PPid:", 0) == 0) {
                // "PPid:" is five characters long, so the number is read from offset 5; atoi skips
                // the blank before it.
                children.emplace(std::atoi(line.c_str() + 5), std::atoi(name.c_str()));
                break;
            }
    }
    // Walks the tree with a stack and leaves root itself out. If 10 has the children 11 and 12,
    // and 12 has the child 13, the result holds 11 and 12 before 13.
    std::vector<pid_t> found;
    std::vector<pid_t> parents = {root};
    while (!parents.empty()) {
        const pid_t parent = parents.back();
        parents.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            found.push_back(it->second);
            parents.push_back(it->second);
        }
    }
    return found;
}

} // namespace

OpensshMachine::OpensshMachine(SshMachineOptions options)
    : options_(std::move(options))
{
    if (::access(kSshd, X_OK) != 0)
        throw std::runtime_error(std::string("OpenSSH's sshd is missing (") + kSshd +
                                 "); scripts/setup installs openssh-server");
    QuorixAccount::preparePassword(options_.password);
    folder_ = newFolder();
    try {
        writeHostKey();
        port_ = freePort(options_.address);
        writeConfiguration();
        startServer();
        waitUntilListening();
    } catch (...) {
        // A constructor that throws gets no destructor call, so the process and the folder are
        // cleaned up here as well.
        stopServer();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        throw;
    }
}

OpensshMachine::~OpensshMachine()
{
    // The server goes first, because its configuration and log lie in the folder that is deleted
    // next.
    stopServer();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void OpensshMachine::writeHostKey() const
{
    ssh_key key = nullptr;
    const std::string path = (folder_ / "host_key").string();
    // The export runs only if a key was generated; otherwise key is still null, which ssh_key_free
    // accepts. The null passphrase leaves the file unencrypted, so sshd can read it without anyone
    // to ask.
    const bool written =
        ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) == SSH_OK &&
        ssh_pki_export_privkey_file(key, nullptr, nullptr, nullptr, path.c_str()) == SSH_OK;
    ssh_key_free(key);
    // sshd refuses a host key that others can read.
    if (!written || ::chmod(path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot write a host key for sshd");
}

// Password login of "quorix" only, remote forwards on the address the client
// names, nothing else; logged at the level that shows keep-alives and forwards.
void OpensshMachine::writeConfiguration() const
{
    std::ofstream config(folder_ / "sshd_config");
    config << "ListenAddress " << options_.address << ":" << port_ << "\n"
           << "HostKey " << (folder_ / "host_key").string() << "\n"
           << "PidFile none\n"
              "UsePAM no\n"
              "PasswordAuthentication yes\n"
              "PermitEmptyPasswords no\n"
              "KbdInteractiveAuthentication no\n"
              "PubkeyAuthentication no\n"
              "AuthorizedKeysFile none\n"
              "PermitRootLogin no\n"
              "AllowUsers quorix\n"
              "AllowTcpForwarding yes\n"
              "GatewayPorts clientspecified\n"
              "AllowAgentForwarding no\n"
              "X11Forwarding no\n"
              "PermitTTY no\n"
              "PermitTunnel no\n"
              "PermitUserEnvironment no\n"
              "LogLevel DEBUG1\n";
    // Flushing brings out write errors that buffering would hide, before sshd is pointed at the
    // file.
    if (!config.flush())
        throw std::runtime_error("cannot write the configuration of sshd");
}

void OpensshMachine::startServer()
{
    // Errors with this folder are not reported here: an sshd that cannot use it ends at its start,
    // and waitUntilListening then reports the last line of the log.
    std::error_code error;
    fs::create_directories(kPrivilegeSeparationFolder, error);
    fs::permissions(kPrivilegeSeparationFolder, fs::perms(0755), error);
    const int logFd =
        ::open((folder_ / "sshd.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (logFd < 0)
        throw std::runtime_error("cannot open the log of sshd");
    // -D: stays in the foreground, as the service's child; -e: logs to the log file.
    pid_ =
        SystemProgram::start(kSshd, {"-D", "-e", "-f", (folder_ / "sshd_config").string()}, logFd);
    ::close(logFd);
    // The log descriptor is already closed here, so a failed start leaves nothing open in this
    // process.
    if (pid_ < 0)
        throw std::runtime_error(std::string("cannot start ") + kSshd);
}

void OpensshMachine::waitUntilListening()
{
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = log();
        // This line in the log is the sign that clients can connect; returning earlier would let a
        // first connection be refused.
        if (text.find("Server listening on ") != std::string::npos)
            return;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has just reaped the process, so its number may be reused. Clearing pid_
            // keeps stopServer from signalling or waiting for a stranger.
            pid_ = -1;
            // Picks the last line of the log: the search starts before the final newline, so
            // "a\nb\n" gives "b\n" and, once trimmed, "b". An empty log gives an empty reason.
            std::string reason = text.substr(text.rfind('\n', text.size() - 2) + 1);
            while (!reason.empty() && reason.back() == '\n')
                reason.pop_back();
            throw std::runtime_error("sshd ended at its start: " + reason);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("sshd did not listen within 10 s");
}

// sshd serves each connection in a process of its own, in a session of its
// own, that outlives the listening one: they all go.
void OpensshMachine::stopServer()
{
    // Nothing runs before a successful start or after the process was reaped, so the constructor's
    // cleanup may call this at whatever step failed.
    if (pid_ < 0)
        return;
    // The descendants are looked up while the listening process still lives: once it is gone they
    // get another parent and can no longer be found below pid_.
    for (const pid_t child : descendantsOf(pid_))
        ::kill(child, SIGTERM);
    ::kill(pid_, SIGTERM);
    // Blocks until sshd has ended, so no zombie remains; a wait interrupted by a signal is taken
    // up again.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::string OpensshMachine::log() const
{
    // Reads the whole file anew at each call; a log that cannot be opened gives an empty text.
    std::ifstream file(folder_ / "sshd.log");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

SshMachineTally OpensshMachine::tally() const
{
    // One snapshot of the log serves all the counts, so they agree with each other. The values are
    // given by position and must follow the order of the fields in SshMachineTally. Password
    // attempts are the accepted plus the failed ones: 2 accepted and 1 failed make 3.
    const std::string text = log();
    const int accepted = countOf(text, "Accepted password for ");
    return {countOf(text, "Connection from "), accepted + countOf(text, "Failed password for "),
            accepted, countOf(text, "rtype keepalive@openssh.com "),
            countOf(text, "rtype tcpip-forward ")};
}
