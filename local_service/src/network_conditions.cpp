/*
 * Delays answers by sleeping and limits their bodies by wrapping the content provider. Whole
 * bodies are first turned into providers, so one wrapper covers both kinds. LocalService
 * compresses before pacing, so the rate applies to the bytes actually sent.
 */
#include "network_conditions.h"

#include "transfer_pace.h"

#include <algorithm>
#include <memory>
#include <thread>

NetworkConditions::NetworkConditions(std::chrono::milliseconds latency,
                                     std::uint64_t downloadBytesPerSecond)
    : latency_(latency)
    , downloadBytesPerSecond_(downloadBytesPerSecond)
{
}

void NetworkConditions::beforeAnswer() const
{
    // Blocks the worker that handles the request for the whole latency.
    if (latency_.count() > 0)
        std::this_thread::sleep_for(latency_);
}

void NetworkConditions::pace(httplib::Response& response) const
{
    // A rate of 0 means unlimited; the answer stays untouched.
    if (downloadBytesPerSecond_ == 0)
        return;
    if (!response.body.empty()) {
        // The whole body becomes a provider of itself, so that it is paced too;
        // its Content-Length is already set.
        auto body = std::make_shared<const std::string>(std::move(response.body));
        response.body.clear();
        response.content_length_ = body->size();
        response.is_chunked_content_provider_ = false;
        response.content_provider_ = [body](std::size_t offset, std::size_t length,
                                            httplib::DataSink& sink) {
            return sink.write(body->data() + offset, std::min(length, body->size() - offset));
        };
    }
    if (!response.content_provider_)
        return;
    // Shared, because the provider can be called several times for one answer and must be
    // copyable; the pace carries on between calls.
    auto pace = std::make_shared<TransferPace>(downloadBytesPerSecond_);
    response.content_provider_ = [inner = std::move(response.content_provider_),
                                  pace](std::size_t offset, std::size_t length,
                                        httplib::DataSink& sink) {
        httplib::DataSink paced;
        // With slices of 1000 bytes, a write of 2500 goes out as 1000, 1000 and 500. A failed
        // piece ends the write at once.
        paced.write = [&sink, &pace](const char* data, std::size_t size) {
            while (size > 0) {
                const std::size_t piece = std::min(size, pace->slice());
                pace->account(piece);
                if (!sink.write(data, piece))
                    return false;
                data += piece;
                size -= piece;
            }
            return true;
        };
        // A sink without this callback counts as writable.
        paced.is_writable = [&sink] { return !sink.is_writable || sink.is_writable(); };
        if (sink.done)
            paced.done = [&sink] { sink.done(); };
        return inner(offset, length, paced);
    };
}
