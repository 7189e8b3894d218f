/*
 * Undoes two layers of escaping in one buffer: the JSON decoder writes its output there, then a
 * second pass turns each backslash and "n" into a line feed. Pieces must come in order, with
 * finish() after the last, because a backslash may be carried from one call to the next.
 */
#include "builds/models/full_log_decoder.h"

#include <cstring>

qsizetype FullLogDecoder::decode(QByteArrayView piece, char* out)
{
    qsizetype size = 0;
    // The held backslash goes in front of the new bytes so that the pass below can pair it with an
    // "n" that opens this piece.
    if (backslashWaits_) {
        out[size++] = '\\';
        backslashWaits_ = false;
    }
    size += strings_.decode(piece, out + size);

    // Backslash and "n" become a line feed, read from the left as the service
    // wrote them; the text only shrinks, so in place.
    const char* read = out;
    const char* const end = out + size;
    char* write = out;
    while (read != end) {
        const auto* backslash =
            static_cast<const char*>(std::memchr(read, '\\', std::size_t(end - read)));
        const char* runEnd = backslash ? backslash : end;
        std::memmove(write, read, std::size_t(runEnd - read));
        write += runEnd - read;
        read = runEnd;
        if (!backslash)
            break;
        // What follows is not known yet, so the backslash is neither written nor dropped.
        if (read + 1 == end) {
            backslashWaits_ = true;
            break;
        }
        if (read[1] == 'n') {
            *write++ = '\n';
            read += 2;
        } else {
            *write++ = '\\';
            // Steps over the backslash alone, so the next character is examined afresh: two
            // backslashes and "n" give one backslash and a line feed.
            ++read;
        }
    }
    return write - out;
}

qsizetype FullLogDecoder::finish(char* out)
{
    if (!backslashWaits_)
        return 0;
    backslashWaits_ = false;
    *out = '\\';
    return 1;
}
