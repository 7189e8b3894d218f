/*
 * Writes one JSON line per request to a file, merging in the members that the answering thread
 * added through annotateRequest.
 */
#include "request_log.h"

#include "json_reply.h"

#include <stdexcept>

namespace {

// Members added while the request of this thread is answered.
thread_local Json annotations = Json::object();

} // namespace

void annotateRequest(const Json& members)
{
    annotations.update(members);
}

RequestLog::RequestLog(const std::string& path)
    : file_(path, std::ios::app)
{
    if (!file_)
        throw std::runtime_error("cannot open the request log " + path);
}

void RequestLog::record(const httplib::Request& request, const httplib::Response& response)
{
    Json line = {{"method", request.method}, {"path", request.path}, {"status", response.status}};
    line.update(annotations);
    // Threads serve many requests, so leftovers would show up in the next line.
    annotations = Json::object();
    const std::lock_guard lock(mutex_);
    // With the replace handler, invalid UTF-8 in a path does not make dump throw.
    file_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
}
