#pragma once

#include "json_reply.h"

#include <fstream>
#include <httplib.h>
#include <mutex>
#include <string>

// Appends one JSON line {"method","path","status"} per answered request. Only
// these three are written: no query, header or body, so no password, token or
// key can reach the file.
// Adds members to the log line of the request the calling thread is answering
// (such as what an upload held); never a secret.
void annotateRequest(const Json& members);

class RequestLog {
public:
    explicit RequestLog(const std::string& path); // throws when the file cannot be opened

    void record(const httplib::Request& request, const httplib::Response& response);

private:
    std::mutex mutex_;
    std::ofstream file_;
};
