/*
 * Publishes callbacks under random loopback paths and serves them from an HTTP server on its own
 * thread. publish() stores an Answer by path and serve() looks it up, both under mutex_, while the
 * routing handlers apply the network conditions, logging and compression around each request.
 * start() has to succeed before publish(), because the address contains the bound port.
 */
#include "storage_origin.h"

#include "answer_compression.h"
#include "keep_alive.h"

#include <csignal>
#include <iomanip>
#include <pthread.h>
#include <random>
#include <sstream>

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::size_t kWorkers = 16;

std::string randomName()
{
    // Both statics are shared by all callers, so the lock keeps concurrent draws from the device
    // apart.
    static std::mutex mutex;
    static std::random_device device;
    const std::lock_guard lock(mutex);
    std::ostringstream name;
    // Each 32-bit draw is padded to 8 hex digits (0x1f becomes 0000001f), so a name has 32
    // characters. The width has to be set each time, since it lapses after one output.
    for (int i = 0; i < 4; ++i)
        name << std::hex << std::setw(8) << std::setfill('0') << device();
    return name.str();
}

void replyError(httplib::Response& response, int status, const std::string& code,
                const std::string& message)
{
    response.status = status;
    response.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code +
                             "</Code><Message>" + message + "</Message></Error>",
                         "application/xml");
}

} // namespace

StorageOrigin::StorageOrigin(const NetworkConditions& conditions, RequestLog* requestLog,
                             std::int64_t keepAliveSeconds)
    : conditions_(conditions)
{
    server_.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    keepConnectionsAlive(server_, keepAliveSeconds);
    server_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        AnswerCompression::takeAcceptEncoding(request);
        conditions_.beforeAnswer();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_.set_post_routing_handler(
        [this, requestLog](const httplib::Request& request, httplib::Response& response) {
            // Recording comes before compress(), so the log is given the answer as it stood before
            // that step; pacing comes last and works on the compressed answer.
            if (requestLog)
                requestLog->record(request, response);
            AnswerCompression::compress(request, response);
            conditions_.pace(response);
        });
    server_.Get(R"(/storage/.*)",
                [this](const auto& request, auto& response) { serve(request, response); });
}

StorageOrigin::~StorageOrigin()
{
    if (!thread_.joinable())
        return;
    // A stop() sent before the server runs would be lost and join() would wait forever. The loop
    // therefore waits for the server to run, or for ended_ if listening is already over.
    while (!server_.is_running() && !ended_)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server_.stop();
    thread_.join();
}

bool StorageOrigin::start(int port)
{
    if (port == 0)
        port_ = server_.bind_to_any_port(kLoopback);
    else
        port_ = server_.bind_to_port(kLoopback, port) ? port : -1;
    if (port_ < 0)
        return false;
    thread_ = std::thread([this] {
        // Process signals (the shutdown request) go to the threads that wait for them.
        sigset_t all;
        // Blocked before listening starts, because the worker threads are created from this thread
        // and inherit its mask.
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);
        server_.listen_after_bind();
        ended_ = true;
    });
    return true;
}

std::string StorageOrigin::publish(const std::string& fileName, Answer answer)
{
    const std::string path = "/storage/" + randomName() + "/" + fileName;
    const std::lock_guard lock(mutex_);
    objects_[path] = std::move(answer);
    return "http://" + std::string(kLoopback) + ":" + std::to_string(port_) + path;
}

void StorageOrigin::serve(const httplib::Request& request, httplib::Response& response)
{
    if (request.has_header("Authorization")) {
        replyError(response, 400, "InvalidArgument",
                   "Only one auth mechanism allowed; only the signed address is accepted");
        return;
    }
    Answer answer;
    {
        // The callback is copied under the lock and called after it, so a slow answer does not
        // block publish() or other requests.
        const std::lock_guard lock(mutex_);
        const auto found = objects_.find(request.path);
        if (found != objects_.end())
            answer = found->second;
    }
    // An unknown path leaves the function empty.
    if (!answer) {
        replyError(response, 404, "NoSuchKey", "The specified key does not exist.");
        return;
    }
    answer(response);
}
