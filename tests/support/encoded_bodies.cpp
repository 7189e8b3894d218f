/*
 * Compresses whole bodies in memory, in one call each. gzip, zlib and raw deflate share one
 * routine and differ only in the window bits they pass to zlib; brotli goes through its own
 * encoder.
 */
#include "encoded_bodies.h"

#include <brotli/encode.h>
#include <zlib.h>

namespace {

QByteArray deflated(const QByteArray& plain, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The bound is computed from the initialised stream. With that much room, one Z_FINISH call
    // can take the whole input.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(plain.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(out.size() - stream.avail_out);
    deflateEnd(&stream);
    return out;
}

} // namespace

namespace EncodedBodies {

QByteArray gzip(const QByteArray& plain)
{
    // MAX_WBITS is 15, so this passes 31, which asks zlib for a gzip wrapper. In `deflate`, 15
    // gives the zlib wrapper and -15 none.
    return deflated(plain, 16 + MAX_WBITS);
}

QByteArray deflate(const QByteArray& plain, bool zlibWrapped)
{
    return deflated(plain, zlibWrapped ? MAX_WBITS : -MAX_WBITS);
}

QByteArray brotli(const QByteArray& plain)
{
    // `size` goes in as the room in `out` and comes back as the compressed length.
    std::size_t size = BrotliEncoderMaxCompressedSize(std::size_t(plain.size()));
    QByteArray out(qsizetype(size), '\0');
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, std::size_t(plain.size()),
                          reinterpret_cast<const std::uint8_t*>(plain.data()), &size,
                          reinterpret_cast<std::uint8_t*>(out.data()));
    out.truncate(qsizetype(size));
    return out;
}

} // namespace EncodedBodies
