#pragma once

#include "network_conditions.h"
#include "request_log.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A second origin of the service on another loopback port, standing in for
// the file storage a production service redirects its downloads to. It serves
// what was published under an unguessable address, as often as asked, and
// refuses any request that carries an Authorization header (a storage origin
// takes no token, and must never be sent one).
class StorageOrigin {
public:
    // Fills the answer of one published object.
    using Answer = std::function<void(httplib::Response&)>;

    // Idle connections are closed after `keepAliveSeconds` (see keepConnectionsAlive).
    StorageOrigin(const NetworkConditions& conditions, RequestLog* requestLog,
                  std::int64_t keepAliveSeconds);
    // Stops serving.
    ~StorageOrigin();
    StorageOrigin(const StorageOrigin&) = delete;
    StorageOrigin& operator=(const StorageOrigin&) = delete;

    // Binds the loopback port (a free one for 0) and serves on a thread of its
    // own; false when the port could not be bound.
    bool start(int port);
    // The absolute address of the object; `fileName` ends the address.
    std::string publish(const std::string& fileName, Answer answer);

private:
    void serve(const httplib::Request& request, httplib::Response& response);

    const NetworkConditions& conditions_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<bool> ended_ = false;
    std::mutex mutex_;
    std::map<std::string, Answer> objects_; // by path
};
