#include "request_log.h"

#include "json_reply.h"

#include <stdexcept>

RequestLog::RequestLog(const std::string& path) : file_(path, std::ios::app)
{
    if (!file_)
        throw std::runtime_error("cannot open the request log " + path);
}

void RequestLog::record(const httplib::Request& request, const httplib::Response& response)
{
    const Json line = {{"method", request.method}, {"path", request.path}, {"status", response.status}};
    const std::lock_guard lock(mutex_);
    file_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
}
