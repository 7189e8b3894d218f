#pragma once

#include <cstdint>
#include <httplib.h>

// How a server reuses connections. With `idleSeconds` 0, one request per
// connection: an idle kept-alive connection would hold a worker, and so a
// stop, for the whole keep-alive timeout. Otherwise connections are kept
// alive, as a production front end keeps them, and closed once idle that
// long, so a client meets connections the server is closing.
void keepConnectionsAlive(httplib::Server& server, std::int64_t idleSeconds);
