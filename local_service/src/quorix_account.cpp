/*
 * Ensures that a fixed system account exists and sets its password with the system's own tools.
 * There is one account for the whole system, so each call replaces the password set by the one
 * before.
 */
#include "quorix_account.h"

#include "system_program.h"

#include <mutex>
#include <pwd.h>
#include <stdexcept>

namespace {

constexpr const char* kUser = "quorix";

std::mutex& accountMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

namespace QuorixAccount {

void preparePassword(const std::string& password)
{
    // Held over the lookup and both programs: two threads could otherwise both find the account
    // missing, and the second useradd would fail. getpwnam's static result is also shared between
    // threads.
    const std::lock_guard lock(accountMutex());
    if (::getpwnam(kUser) == nullptr &&
        SystemProgram::run("/usr/sbin/useradd",
                           {"--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                            "/usr/sbin/nologin", kUser}) != 0)
        throw std::runtime_error("cannot make the account quorix (useradd failed)");
    // Through standard input: a password on a command line is visible to every user.
    if (SystemProgram::run("/usr/sbin/chpasswd", {}, std::string(kUser) + ":" + password + "\n") !=
        0)
        throw std::runtime_error("cannot set the password of the account quorix (chpasswd failed)");
}

} // namespace QuorixAccount
