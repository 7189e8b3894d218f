/*
 * Turns a body given in pieces into one gzip or brotli stream. The constructor sets up one
 * encoder, and a non-null brotli pointer then tells compress() and the destructor which one is in
 * use. Encoder state carries over between calls, so pieces must come in order, and the one marked
 * last ends the stream.
 */
#include "stream_compressor.h"

#include <brotli/encode.h>
#include <stdexcept>
#include <zlib.h>

namespace {

constexpr int kGzipLevel = 6;
constexpr int kBrotliQuality = 5;
constexpr std::size_t kOutputStep = 64 * 1024;

} // namespace

struct StreamCompressor::Stream {
    Encoding encoding;
    z_stream zlib{};
    BrotliEncoderState* brotli = nullptr;
};

StreamCompressor::StreamCompressor(Encoding encoding)
    : stream_(std::make_unique<Stream>())
{
    stream_->encoding = encoding;
    if (encoding == Encoding::brotli) {
        stream_->brotli = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
        if (!stream_->brotli)
            throw std::bad_alloc();
        // Parameters have to be set before the first byte is compressed.
        BrotliEncoderSetParameter(stream_->brotli, BROTLI_PARAM_QUALITY, kBrotliQuality);
        BrotliEncoderSetParameter(stream_->brotli, BROTLI_PARAM_MODE, BROTLI_MODE_TEXT);
        return;
    }
    // 16 + the window bits: a gzip wrapper.
    if (deflateInit2(&stream_->zlib, kGzipLevel, Z_DEFLATED, 16 + MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

StreamCompressor::~StreamCompressor()
{
    if (stream_->brotli)
        BrotliEncoderDestroyInstance(stream_->brotli);
    else
        deflateEnd(&stream_->zlib);
}

std::string StreamCompressor::compress(const char* data, std::size_t size, bool last)
{
    std::string out;
    if (stream_->brotli) {
        std::size_t availableIn = size;
        const auto* nextIn = reinterpret_cast<const std::uint8_t*>(data);
        const BrotliEncoderOperation operation =
            last ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS;
        // The body runs at least once, so an empty last piece still writes the end of the stream.
        // Without `last` the encoder may hold input back, and the result can be empty.
        do {
            const std::size_t start = out.size();
            out.resize(start + kOutputStep);
            std::size_t availableOut = kOutputStep;
            auto* nextOut = reinterpret_cast<std::uint8_t*>(out.data() + start);
            if (!BrotliEncoderCompressStream(stream_->brotli, operation, &availableIn, &nextIn,
                                             &availableOut, &nextOut, nullptr))
                throw std::runtime_error("brotli compression failed");
            // Cuts off the unused part of the step: with 65,536 bytes offered and 65,000 left
            // over, 536 stay.
            out.resize(out.size() - availableOut);
        } while (availableIn > 0 || BrotliEncoderHasMoreOutput(stream_->brotli) ||
                 (last && !BrotliEncoderIsFinished(stream_->brotli)));
        return out;
    }
    z_stream& zlib = stream_->zlib;
    zlib.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zlib.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    do {
        const std::size_t start = out.size();
        out.resize(start + kOutputStep);
        zlib.next_out = reinterpret_cast<Bytef*>(out.data() + start);
        zlib.avail_out = static_cast<uInt>(kOutputStep);
        result = deflate(&zlib, last ? Z_FINISH : Z_NO_FLUSH);
        out.resize(out.size() - zlib.avail_out);
    } while (zlib.avail_out == 0 || (last && result != Z_STREAM_END));
    return out;
}
