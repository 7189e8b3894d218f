/*
 * Finds by a trial bind which loopback address can be used, and keeps the answer for the life of
 * the process.
 */
#include "build_machine_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool canBind(const char* address)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Port 0 lets the system choose a free port, so a busy port cannot fail the test.
    local.sin_port = 0;
    const bool bound = ::inet_pton(AF_INET, address, &local.sin_addr) == 1 &&
                       ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    ::close(fd);
    return bound;
}

} // namespace

const std::string& buildMachineAddress()
{
    static const std::string address = canBind("127.0.0.2") ? "127.0.0.2" : "127.0.0.1";
    return address;
}
