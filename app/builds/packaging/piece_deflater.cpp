#include "builds/packaging/piece_deflater.h"

#include <algorithm>
#include <array>
#include <libdeflate.h>

namespace {

constexpr std::size_t kStoredBlock = 65535;
// Large content is first sampled at its start, middle and end: when no sample
// shrinks by this much it is kept as it is, without deflating all of it.
constexpr std::size_t kSampleSize = 16 * 1024;
constexpr std::size_t kSampledFrom = 8 * kSampleSize;
constexpr double kWorthDeflating = 0.97;

} // namespace

PieceDeflater::PieceDeflater()
    : compressor_(libdeflate_alloc_compressor(level))
{
    inflateInit2(&scanner_, -MAX_WBITS);
}

PieceDeflater::~PieceDeflater()
{
    inflateEnd(&scanner_);
    libdeflate_free_compressor(compressor_);
}

bool PieceDeflater::deflateWhole(const unsigned char* data, std::size_t size,
                                 std::vector<unsigned char>& output)
{
    if (size == 0 || !worthDeflating(data, size))
        return false;
    output.resize(size);
    const std::size_t deflated =
        libdeflate_deflate_compress(compressor_, data, size, output.data(), size);
    if (deflated == 0 || deflated >= size)
        return false;
    output.resize(deflated);
    return true;
}

void PieceDeflater::deflatePiece(const unsigned char* data, std::size_t size, bool last,
                                 std::vector<unsigned char>& output)
{
    if (!deflateWhole(data, size, output) || (!last && !continueAfter(output)))
        store(data, size, last, output);
}

// libdeflate always ends its stream with a final block. Walks the blocks with
// zlib's inflate, which stops at each block boundary, to find the header of
// the last one and clear its final bit; then ends the stream on a byte
// boundary with an empty stored block, as a sync flush does.
bool PieceDeflater::continueAfter(std::vector<unsigned char>& stream)
{
    if (inflateReset(&scanner_) != Z_OK)
        return false;
    std::array<unsigned char, 64 * 1024> discarded;
    scanner_.next_in = stream.data();
    scanner_.avail_in = static_cast<uInt>(stream.size());
    std::size_t headerByte = 0;
    unsigned headerBit = 1;
    int unusedBits = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        scanner_.next_out = discarded.data();
        scanner_.avail_out = static_cast<uInt>(discarded.size());
        status = inflate(&scanner_, Z_BLOCK);
        if (status != Z_OK && status != Z_STREAM_END)
            return false;
        const int type = scanner_.data_type;
        const bool atBoundary = (type & 128) != 0 && status == Z_OK;
        if (!atBoundary)
            continue;
        const std::size_t consumed = static_cast<std::size_t>(scanner_.next_in - stream.data());
        unusedBits = type & 7;
        if (type & 64)
            continue; // after the final block: the stream ends here
        // The next block's header starts at the first unused bit.
        headerByte = unusedBits ? consumed - 1 : consumed;
        headerBit = unusedBits ? 0x100u >> unusedBits : 1u;
    }
    if (scanner_.avail_in != 0 || headerByte >= stream.size())
        return false;
    stream[headerByte] &= static_cast<unsigned char>(~headerBit);
    if (unusedBits > 0)
        stream.back() &= static_cast<unsigned char>(0xFFu >> unusedBits);
    // An empty stored block: three header bits, zero padding to the byte,
    // then LEN 0 and NLEN 0xFFFF.
    if (unusedBits < 3)
        stream.push_back(0);
    stream.insert(stream.end(), {0x00, 0x00, 0xFF, 0xFF});
    return true;
}

bool PieceDeflater::worthDeflating(const unsigned char* data, std::size_t size)
{
    if (size < kSampledFrom)
        return true;
    std::array<unsigned char, kSampleSize> sample;
    for (const std::size_t at : {std::size_t{0}, (size - kSampleSize) / 2, size - kSampleSize}) {
        const std::size_t deflated = libdeflate_deflate_compress(
            compressor_, data + at, kSampleSize, sample.data(), sample.size());
        if (deflated > 0 && deflated < kSampleSize * kWorthDeflating)
            return true;
    }
    return false;
}

void PieceDeflater::store(const unsigned char* data, std::size_t size, bool last,
                          std::vector<unsigned char>& output)
{
    output.clear();
    output.reserve(size + (size / kStoredBlock + 1) * 5);
    std::size_t offset = 0;
    do {
        const std::size_t length = std::min(kStoredBlock, size - offset);
        const bool final = last && offset + length == size;
        output.push_back(final ? 1 : 0);
        output.push_back(static_cast<unsigned char>(length));
        output.push_back(static_cast<unsigned char>(length >> 8));
        output.push_back(static_cast<unsigned char>(~length));
        output.push_back(static_cast<unsigned char>(~length >> 8));
        output.insert(output.end(), data + offset, data + offset + length);
        offset += length;
    } while (offset < size);
}
