#include "keep_alive.h"

namespace {

// Requests one connection serves before the server closes it.
constexpr std::size_t kRequestsPerConnection = 100;

} // namespace

void keepConnectionsAlive(httplib::Server& server, std::int64_t idleSeconds)
{
    if (idleSeconds == 0) {
        server.set_keep_alive_max_count(1);
        return;
    }
    server.set_keep_alive_max_count(kRequestsPerConnection);
    server.set_keep_alive_timeout(static_cast<time_t>(idleSeconds));
}
