/*
 * Keeps running SSH machines in a map keyed by port and shares each through a shared_ptr. A
 * machine is built and started by its constructor before the lock is taken, so the mutex guards
 * only the map. A machine taken out of the map lives on while a caller still holds it.
 */
#include "ssh_machines.h"

#include "libssh_machine.h"
#include "openssh_machine.h"

#include <openssl/rand.h>
#include <stdexcept>

std::shared_ptr<SshMachine> SshMachines::start(SshMachineKind kind, SshMachineOptions options)
{
    std::shared_ptr<SshMachine> machine;
    if (kind == SshMachineKind::openssh)
        machine = std::make_shared<OpensshMachine>(std::move(options));
    else
        machine = std::make_shared<LibsshMachine>(std::move(options));
    const std::lock_guard lock(mutex_);
    machines_[machine->port()] = machine;
    return machine;
}

std::shared_ptr<SshMachine> SshMachines::find(int port) const
{
    const std::lock_guard lock(mutex_);
    const auto found = machines_.find(port);
    return found == machines_.end() ? nullptr : found->second;
}

void SshMachines::stop(int port)
{
    std::shared_ptr<SshMachine> machine;
    {
        const std::lock_guard lock(mutex_);
        const auto found = machines_.find(port);
        if (found == machines_.end())
            return;
        // Moving the pointer out lets the machine be destroyed after the lock is released, so a
        // slow shutdown does not hold up find() or start().
        machine = std::move(found->second);
        machines_.erase(found);
    }
}

std::string SshMachines::randomPassword()
{
    static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    unsigned char bytes[20];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("no randomness for a password");
    std::string password;
    // The minus one leaves out the terminating NUL, so 57 characters remain: byte 60 gives index
    // 3, a 'D'.
    for (const unsigned char byte : bytes)
        password += kAlphabet[byte % (sizeof kAlphabet - 1)];
    return password;
}
