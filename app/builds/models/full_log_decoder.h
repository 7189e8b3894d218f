#pragma once

#include "commons/utils/json_string_decoder.h"

#include <QByteArrayView>

// Reads the full log answer as it arrives: one JSON string whose line ends the
// service writes as backslash and "n" before escaping it. Decodes each piece
// of the answer into UTF-8 with its line ends as line feeds, whatever the
// pieces cut (a backslash at the end of one piece waits for the next).
class FullLogDecoder {
public:
    // The most bytes decode() writes beyond the size of its piece.
    static constexpr qsizetype extraOutputBytes = JsonStringDecoder::extraOutputBytes + 1;

    // Decodes the piece into `out`, which has room for piece.size() +
    // extraOutputBytes bytes, and returns the number of bytes written.
    qsizetype decode(QByteArrayView piece, char* out);
    // At the end of the answer: writes a backslash that still waits (at most
    // one byte) and returns the number of bytes written.
    qsizetype finish(char* out);

    JsonStringDecoder::State state() const { return strings_.state(); }

private:
    JsonStringDecoder strings_;
    bool backslashWaits_ = false;
};
