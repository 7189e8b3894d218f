#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Decodes one JSON string value as it arrives, in pieces split anywhere:
// blanks around it, the quotes, every escape of the JSON grammar, and
// \uXXXX surrogate pairs, each of which may be cut between two pieces. The
// result is UTF-8; bytes outside escapes pass through as they are (a UTF-8
// character cut between pieces comes out whole, as its bytes follow each
// other). A lone surrogate half becomes U+FFFD. Anything else than one
// string (another value, an unknown escape, text after the string) is
// malformed, and nothing is decoded after it.
class JsonStringDecoder {
public:
    enum class State { reading, complete, malformed };

    // The most bytes decode() writes beyond the size of its piece: an escape
    // ends in the piece with its last byte, and may complete a character, or
    // a surrogate half left waiting and the character after it.
    static constexpr qsizetype extraOutputBytes = 8;

    // Decodes the piece into `out`, which has room for piece.size() +
    // extraOutputBytes bytes, and returns the number of bytes written.
    qsizetype decode(QByteArrayView piece, char* out);

    State state() const;

private:
    enum class Stage {
        beforeString,
        plain,
        escape,
        hex,
        afterHigh, // a high surrogate half waits for "\u" and its low half
        afterHighBackslash,
        afterString,
        malformed,
    };

    char* finishHex(char* out);
    char* flushLoneHigh(char* out);

    Stage stage_ = Stage::beforeString;
    char16_t high_ = 0; // the waiting high surrogate half
    char16_t unit_ = 0; // the \u escape read so far
    int hexDigits_ = 0;
};
