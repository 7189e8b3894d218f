#pragma once

#include <cstddef>
#include <vector>
#include <zlib.h>

struct libdeflate_compressor;

// Deflates the content of a file. A small file is deflated whole; a large one
// in pieces that are compressed independently (so several threads can share
// a file) and joined by the writer into one deflate stream: every piece but
// the last ends on a byte boundary with no final block, and a piece that would
// not shrink (judged from samples, for large content) is kept in stored
// blocks. One deflater per thread.
class PieceDeflater {
public:
    static constexpr int level = 6;

    PieceDeflater();
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    // The whole content as one deflate stream into `output`; false (and
    // `output` undefined) when that would not be smaller than the content.
    bool deflateWhole(const unsigned char* data, std::size_t size,
                      std::vector<unsigned char>& output);

    // One piece of a stream into `output`; `last` ends the stream. Never fails.
    void deflatePiece(const unsigned char* data, std::size_t size, bool last,
                      std::vector<unsigned char>& output);

private:
    // Turns a complete deflate stream into one that the next piece continues.
    bool continueAfter(std::vector<unsigned char>& stream);
    bool worthDeflating(const unsigned char* data, std::size_t size);
    static void store(const unsigned char* data, std::size_t size, bool last,
                      std::vector<unsigned char>& output);

    libdeflate_compressor* compressor_;
    z_stream scanner_{}; // finds the final block of a deflated piece
};
