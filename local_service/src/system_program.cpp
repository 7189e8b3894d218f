/*
 * Starts programs through posix_spawn, with file actions that set up the three standard streams
 * and attributes that reset signal handling. start() returns at once with the process id and
 * nothing here waits for that process, while run() feeds the input through a pipe and collects the
 * exit status.
 */
#include "system_program.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

pid_t spawn(const std::string& path, const std::vector<std::string>& arguments, int inputFd,
            int outputFd)
{
    std::vector<std::string> texts = {path};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    // The pointers refer into `texts`, so that vector must be complete before they are taken and
    // must outlive the spawn call.
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) {
        // The copies made by dup2 stay open in the program even when outputFd itself is
        // close-on-exec.
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // File actions run in the order added, so standard output is already /dev/null when it is
        // copied here.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A new process inherits the caller's signal mask, so an empty one is set explicitly.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The service ignores SIGPIPE; the program gets the default back.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // Exit code 3 gives 3; death by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

namespace SystemProgram {

pid_t start(const std::string& path, const std::vector<std::string>& arguments, int outputFd)
{
    return spawn(path, arguments, -1, outputFd);
}

int run(const std::string& path, const std::vector<std::string>& arguments,
        const std::string& input)
{
    int pipeFds[2];
    // Close-on-exec keeps the write end out of the program, which would otherwise hold its own
    // input open and never see it end.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = spawn(path, arguments, pipeFds[0], -1);
    ::close(pipeFds[0]);
    if (pid < 0) {
        ::close(pipeFds[1]);
        return -1;
    }
    std::size_t offset = 0;
    while (offset < input.size()) {
        const ssize_t written = ::write(pipeFds[1], input.data() + offset, input.size() - offset);
        if (written < 0 && errno == EINTR)
            continue;
        // A program may exit or close its input early. The write then fails, the rest is dropped,
        // and the exit status still decides the result.
        if (written <= 0)
            break;
        offset += static_cast<std::size_t>(written);
    }
    ::close(pipeFds[1]);
    // The write end has to be closed before this wait, or a program that reads to the end of its
    // input would never finish.
    return waitFor(pid);
}

} // namespace SystemProgram
