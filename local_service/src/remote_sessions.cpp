/*
 * Keeps one session per build: a prepared copy of the project, credentials and a running SSH
 * machine. sessionOf opens a session on demand, open builds it step by step and stores it only
 * when complete, and onChange, called by the build store, takes the machine away later. mutex_
 * guards the maps and the counter for short moments, while openMutex_ lets one opening run at a
 * time; where both are held, openMutex_ is taken first.
 */
#include "remote_sessions.h"

#include "build_machine_address.h"

#include <iostream>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

constexpr std::chrono::hours kMachineLifetime{1};

std::string randomDigits(int count)
{
    std::string digits;
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no randomness for an ID");
    // The first digit is 1 to 9 so that the number keeps its length: a byte of 20 gives 3 in first
    // place and 0 elsewhere. count must not exceed the 32 random bytes.
    for (int i = 0; i < count; ++i)
        digits += char('0' + (i == 0 ? 1 + bytes[i] % 9 : bytes[i] % 10));
    return digits;
}

} // namespace

RemoteSessions::RemoteSessions(BuildStore& store, SshMachines& machines, std::filesystem::path root,
                               MacChange defaultChange)
    : machines_(machines)
    , root_(std::move(root))
    , defaultChange_(defaultChange)
{
    std::filesystem::create_directories(root_);
    // The listener captures this, so the store must not report changes after this object is gone.
    store.addListener([this](const ServiceBuild& build) { onChange(build); });
}

RemoteSessions::~RemoteSessions()
{
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

RemoteKnobs RemoteSessions::knobs(const std::string& key) const
{
    const std::lock_guard lock(mutex_);
    const auto found = knobs_.find(key);
    if (found != knobs_.end())
        return found->second;
    // The defaults are returned but not stored, so a build counts as configured only after
    // setKnobs.
    RemoteKnobs defaults;
    defaults.change = defaultChange_;
    return defaults;
}

void RemoteSessions::setKnobs(const std::string& key, const RemoteKnobs& knobs)
{
    const std::lock_guard lock(mutex_);
    knobs_[key] = knobs;
}

bool RemoteSessions::isOpen(const std::string& key) const
{
    const std::lock_guard lock(mutex_);
    return sessions_.count(key) != 0;
}

bool RemoteSessions::open(const ServiceBuild& build)
{
    // Held for the whole opening: a second caller waits and then finds the finished session
    // instead of unpacking into the same folder. mutex_ stays free during the slow steps, so
    // lookups for other builds go on.
    const std::lock_guard opening(openMutex_);
    if (isOpen(build.key))
        return true;
    const RemoteKnobs knobs = this->knobs(build.key);
    auto session = std::make_shared<RemoteSession>();
    session->copy = std::make_unique<WorkingCopy>(root_ / build.key);
    const MacDeveloper developer(knobs.change);
    if (!session->copy->unpack(build.archivePath))
        return false;
    // The order matters: what prepare does is part of the uploaded state that is committed, and
    // what work does comes after the commit as a change to it.
    developer.prepare(session->copy->folder());
    if (!session->copy->commitUploaded())
        return false;
    developer.work(session->copy->folder());

    session->password = SshMachines::randomPassword();
    // A second random password stands in when the answered one is meant to be refused.
    session->answeredPassword =
        knobs.wrongPassword ? SshMachines::randomPassword() : session->password;
    session->rustdeskId = randomDigits(9);
    session->rustdeskPassword = SshMachines::randomPassword().substr(0, 8);
    session->stopTime = utcAfter(kMachineLifetime);
    // Only the service's own machine can change its host key.
    const SshMachineKind kind =
        knobs.changingHostKey ? SshMachineKind::libssh : machines_.defaultKind();
    try {
        session->machine = machines_.start(
            kind, {buildMachineAddress(), session->password, knobs.changingHostKey});
    } catch (const std::runtime_error& error) {
        std::cerr << "quorix_local_service: the build machine of " << build.key
                  << " did not start: " << error.what() << "\n";
        // Nothing has been stored yet, so the next request for this build tries the opening again.
        return false;
    }
    const std::lock_guard lock(mutex_);
    sessions_[build.key] = std::move(session);
    return true;
}

std::shared_ptr<RemoteSession> RemoteSessions::sessionOf(const ServiceBuild& build)
{
    // The result of open is not needed: after a failure the lookup below finds nothing and the
    // caller gets null. The check runs without the lock, because open takes it itself.
    if (build.buildType == "Configuration" && build.statusCode == "config" && !isOpen(build.key))
        open(build);
    const std::lock_guard lock(mutex_);
    const auto found = sessions_.find(build.key);
    return found == sessions_.end() ? nullptr : found->second;
}

std::shared_ptr<SshMachine> RemoteSessions::runningMachine(const std::string& key) const
{
    const std::lock_guard lock(mutex_);
    const auto found = sessions_.find(key);
    return found == sessions_.end() ? nullptr : found->second->machine;
}

std::filesystem::path RemoteSessions::scratchFile(const std::string& extension)
{
    const std::lock_guard lock(mutex_);
    // Counting under the lock gives each caller its own name: answer-0.patch, then answer-1.zip.
    return root_ / ("answer-" + std::to_string(scratchCount_++) + extension);
}

void RemoteSessions::onChange(const ServiceBuild& build)
{
    if (build.statusCode == "config")
        return;
    std::shared_ptr<SshMachine> machine;
    {
        const std::lock_guard lock(mutex_);
        const auto found = sessions_.find(build.key);
        if (found == sessions_.end() || !found->second->machine)
            return;
        // Moving the pointer out leaves the session without a machine, so a further change returns
        // above and the machine is stopped once. The session itself stays, with its copy of the
        // project.
        machine = std::move(found->second->machine);
    }
    // Stopped outside the lock, so that other requests need not wait for the machine to end.
    machines_.stop(machine->port());
}
