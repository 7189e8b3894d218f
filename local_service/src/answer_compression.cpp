/*
 * Compresses text-like answers with brotli or gzip, in place of the HTTP library.
 * takeAcceptEncoding() must run before the library reads the request's Accept-Encoding; it renames
 * that header, and compress() later picks the coding from the renamed one. A complete body is
 * compressed in one go and gets a new length. A body from a content provider is wrapped instead,
 * so that each piece passes through a StreamCompressor on its way to the client.
 */
#include "answer_compression.h"

#include "stream_compressor.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

namespace {

// Where the request's Accept-Encoding is kept once the library must no longer
// see it.
constexpr const char* kTakenHeader = "Quorix-Taken-Accept-Encoding";

std::string lower(std::string text)
{
    // The parameter is unsigned char because tolower() is undefined for negative values, which a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Whether an Accept-Encoding list accepts the coding: named, or "*", without
// a weight of zero.
bool accepts(const std::string& list, const std::string& coding)
{
    // For "gzip;q=0, br", asking for gzip meets the weight 0 and gives false, while asking for br
    // skips the first item and gives true.
    std::istringstream items(lower(list));
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto parameters = item.find(';');
        const std::string name = trimmed(item.substr(0, parameters));
        if (name != coding && name != "*")
            continue;
        if (parameters == std::string::npos)
            return true;
        const std::string weight = trimmed(item.substr(parameters + 1));
        return !(weight.rfind("q=", 0) == 0 && std::strtod(weight.c_str() + 2, nullptr) <= 0);
    }
    return false;
}

bool isCompressible(const std::string& contentType)
{
    const std::string type = lower(contentType.substr(0, contentType.find(';')));
    // Checked before the "text/" prefix, which would match it: events should reach the client at
    // once, but a compressor may hold data back.
    if (type == "text/event-stream")
        return false;
    return type.rfind("text/", 0) == 0 || type == "application/json" || type == "application/xml" ||
           type == "image/svg+xml";
}

std::optional<StreamCompressor::Encoding> encodingFor(const httplib::Request& request)
{
    // Without the header the list is empty, neither coding is accepted and the body stays as it
    // is. Weights only rule a coding out: brotli comes first even when gzip has the higher one.
    const std::string accepted = request.get_header_value(kTakenHeader);
    if (accepts(accepted, "br"))
        return StreamCompressor::Encoding::brotli;
    if (accepts(accepted, "gzip"))
        return StreamCompressor::Encoding::gzip;
    return std::nullopt;
}

// A streamed body, compressed as it is written: it goes out chunked.
void compressStream(httplib::Response& response, StreamCompressor::Encoding encoding)
{
    struct Progress {
        explicit Progress(StreamCompressor::Encoding encoding)
            : compressor(encoding)
        {
        }
        StreamCompressor compressor;
        std::size_t offset = 0;
    };
    // Shared with the provider below, which is called repeatedly and must go on with the same
    // compressor and offset.
    auto progress = std::make_shared<Progress>(encoding);
    const std::size_t length = response.content_length_; // 0: a chunked body
    response.content_provider_ = [inner = std::move(response.content_provider_), progress,
                                  length](std::size_t, std::size_t, httplib::DataSink& sink) {
        bool ended = false;
        httplib::DataSink plain;
        plain.write = [&sink, &progress](const char* data, std::size_t size) {
            // Counts plain bytes, not compressed ones, since the inner provider is asked for
            // positions in the original body.
            progress->offset += size;
            const std::string out = progress->compressor.compress(data, size, false);
            // No output yet is not a failure; the compressor may be waiting for more input.
            return out.empty() || sink.write(out.data(), out.size());
        };
        plain.is_writable = [&sink] { return !sink.is_writable || sink.is_writable(); };
        plain.done = [&ended] { ended = true; };
        // Passes the position and what remains: with a length of 1000 and 400 written, 400 and
        // 600. The min() keeps the unsigned subtraction from wrapping, also for a chunked body,
        // whose length is 0.
        if (!inner(progress->offset, length - std::min(length, progress->offset), plain))
            return false;
        // A chunked body ends when the provider calls done(), a sized one when all its plain bytes
        // are through. The compressor's last output has to go out before sink.done().
        if (ended || (length > 0 && progress->offset >= length)) {
            const std::string out = progress->compressor.compress(nullptr, 0, true);
            if (!out.empty() && !sink.write(out.data(), out.size()))
                return false;
            sink.done();
        }
        return true;
    };
    // The compressed size is unknown until the end, so the announced length gives way to chunks.
    response.content_length_ = 0;
    response.is_chunked_content_provider_ = true;
    response.headers.erase("Content-Length");
    if (!response.has_header("Transfer-Encoding"))
        response.set_header("Transfer-Encoding", "chunked");
}

} // namespace

namespace AnswerCompression {

void takeAcceptEncoding(const httplib::Request& request)
{
    // The request is the server's own object, handed over as const: only its
    // header is moved aside.
    auto& headers = const_cast<httplib::Headers&>(request.headers);
    auto node = headers.extract("Accept-Encoding");
    if (node.empty())
        return;
    // Renaming the extracted node moves the header without copying its value.
    node.key() = kTakenHeader;
    headers.insert(std::move(node));
}

void compress(const httplib::Request& request, httplib::Response& response)
{
    const std::string contentType = response.get_header_value("Content-Type");
    if (request.method == "HEAD" || response.has_header("Content-Encoding") ||
        !isCompressible(contentType))
        return;
    // Set before the coding is chosen, so uncompressed answers carry it too and caches keep the
    // variants apart.
    response.set_header("Vary", "Accept-Encoding");
    const auto encoding = encodingFor(request);
    // An empty body is left alone, as compressing it would produce bytes where there were none.
    if (!encoding || (response.body.empty() && !response.content_provider_))
        return;
    response.set_header("Content-Encoding",
                        *encoding == StreamCompressor::Encoding::brotli ? "br" : "gzip");
    if (response.content_provider_) {
        compressStream(response, *encoding);
        return;
    }
    StreamCompressor compressor(*encoding);
    response.body = compressor.compress(response.body.data(), response.body.size(), true);
    // set_header() adds to a multimap, so the old length has to go first or both would be sent.
    response.headers.erase("Content-Length");
    response.set_header("Content-Length", std::to_string(response.body.size()));
}

} // namespace AnswerCompression
