#pragma once

#include <cstddef>
#include <memory>
#include <string>

// Compresses one answer body as it is written, in gzip or brotli, at the
// levels a production front end uses: gzip at level 6, brotli at quality 5.
class StreamCompressor {
public:
    enum class Encoding { gzip, brotli };

    explicit StreamCompressor(Encoding encoding);
    ~StreamCompressor();
    StreamCompressor(const StreamCompressor&) = delete;
    StreamCompressor& operator=(const StreamCompressor&) = delete;

    // Takes the next bytes of the body (the last ones with `last`, which
    // ends the stream) and gives what is compressed so far.
    std::string compress(const char* data, std::size_t size, bool last);

private:
    struct Stream;
    std::unique_ptr<Stream> stream_;
};
