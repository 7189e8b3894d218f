/*
 * Starts git directly with a prepared argument list and environment, collects its standard output
 * through a pipe and then waits for its exit. Standard error is discarded and standard input is
 * empty, so git can neither report there nor wait for typing. If the pipe or the spawn fails, the
 * result keeps started false and exitCode -1; otherwise started is true whatever git's exit code
 * is.
 */
#include "git_command.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> gitEnvironment()
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // Drops inherited variables such as GIT_DIR, which would point git at another repository
        // than the folder given with -C. Only the start of the entry counts: "MY_GIT_X=1" stays.
        if (variable.rfind("GIT_", 0) != 0)
            variables.push_back(variable);
    }
    for (const char* fixed :
         {"GIT_CONFIG_NOSYSTEM=1", "GIT_CONFIG_GLOBAL=/dev/null", "GIT_TERMINAL_PROMPT=0",
          "GIT_AUTHOR_NAME=Quorix build machine", "GIT_AUTHOR_EMAIL=machine@quorix.local",
          "GIT_COMMITTER_NAME=Quorix build machine", "GIT_COMMITTER_EMAIL=machine@quorix.local"})
        variables.emplace_back(fixed);
    return variables;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    // The pointers lead into the strings themselves, so the vector passed in must stay alive and
    // unchanged until the spawn. The closing null marks the end of the list for posix_spawnp.
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

GitResult runGit(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    GitResult result;
    std::vector<std::string> argv = {"git",
                                     "-C",
                                     folder.string(),
                                     "-c",
                                     "core.hooksPath=/dev/null",
                                     "-c",
                                     "commit.gpgsign=false",
                                     "-c",
                                     "core.autocrlf=false"};
    // The -C and -c options must stand before the subcommand, so the caller's arguments go last.
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = gitEnvironment();
    std::vector<char*> argvPointers = pointers(argv);
    std::vector<char*> environmentPointers = pointers(environment);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both pipe ends are close-on-exec, but the copy made by dup2 is not, so git keeps just its
    // standard output.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The simulator's thread blocks every signal; git starts with none blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "git", &actions, &attributes, argvPointers.data(),
                                       environmentPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return result;
    }
    result.started = true;
    char buffer[65536];
    // The end of output arrives only when no write end is open, which is why the parent closed its
    // own above. Reading comes before waitpid() because git would block on a full pipe and never
    // exit.
    for (;;) {
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got > 0)
            result.output.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A git ended by a signal has no exit code and gives -1, with started still true.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
