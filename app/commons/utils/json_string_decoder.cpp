#include "commons/utils/json_string_decoder.h"

#include <QChar>
#include <cstring>

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes one to four bytes and returns the place after them. U+00E9 gives 0xC3 0xA9. Callers
// replace lone surrogates first, as UTF-8 cannot hold them.
char* appendUtf8(char* out, char32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

// The escaped character of a one-letter escape, or 0 when the letter is no escape.
char escaped(char letter)
{
    switch (letter) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '/':
        return '/';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return 0;
    }
}

} // namespace

JsonStringDecoder::State JsonStringDecoder::state() const
{
    switch (stage_) {
    case Stage::afterString:
        // Not final: anything but a blank in a later piece still turns it malformed.
        return State::complete;
    case Stage::malformed:
        return State::malformed;
    default:
        return State::reading;
    }
}

char* JsonStringDecoder::flushLoneHigh(char* out)
{
    high_ = 0;
    return appendUtf8(out, replacementCharacter);
}

// The fourth digit of a \u escape has been read.
char* JsonStringDecoder::finishHex(char* out)
{
    const char16_t unit = unit_;
    if (high_ != 0) {
        if (QChar::isLowSurrogate(unit)) {
            const char32_t character = QChar::surrogateToUcs4(high_, unit);
            high_ = 0;
            stage_ = Stage::plain;
            return appendUtf8(out, character);
        }
        out = flushLoneHigh(out);
    }
    if (QChar::isHighSurrogate(unit)) {
        // Nothing is written yet, since the next escape decides what this half becomes.
        high_ = unit;
        stage_ = Stage::afterHigh;
        return out;
    }
    stage_ = Stage::plain;
    return appendUtf8(out, QChar::isLowSurrogate(unit) ? replacementCharacter : char32_t(unit));
}

qsizetype JsonStringDecoder::decode(QByteArrayView piece, char* out)
{
    char* const start = out;
    const char* in = piece.data();
    const char* const end = in + piece.size();
    while (in != end) {
        switch (stage_) {
        case Stage::beforeString:
            if (*in == '"')
                stage_ = Stage::plain;
            else if (!isBlank(*in))
                stage_ = Stage::malformed;
            ++in;
            break;
        case Stage::plain: {
            // The run up to the next quote or backslash is copied as it is.
            const char* stop = in;
            // Bytes of a multi-byte UTF-8 character never equal a quote or a backslash, so the run
            // can be cut by the end of a piece and go on in the next.
            while (stop != end && *stop != '"' && *stop != '\\')
                ++stop;
            std::memcpy(out, in, std::size_t(stop - in));
            out += stop - in;
            in = stop;
            // This leaves the switch with the stage still plain, before *in would be read past the
            // end.
            if (in == end)
                break;
            stage_ = *in == '"' ? Stage::afterString : Stage::escape;
            ++in;
            break;
        }
        case Stage::escape:
            if (*in == 'u') {
                stage_ = Stage::hex;
                unit_ = 0;
                hexDigits_ = 0;
            } else if (const char c = escaped(*in)) {
                *out++ = c;
                stage_ = Stage::plain;
            } else {
                stage_ = Stage::malformed;
            }
            ++in;
            break;
        case Stage::hex: {
            const int digit = hexDigit(*in++);
            if (digit < 0) {
                stage_ = Stage::malformed;
                break;
            }
            unit_ = char16_t(unit_ * 16 + digit);
            if (++hexDigits_ == 4)
                out = finishHex(out);
            break;
        }
        case Stage::afterHigh:
            if (*in == '\\') {
                stage_ = Stage::afterHighBackslash;
                ++in;
            } else {
                // The byte is not consumed: the next round reads it again as plain text, where it
                // may be the closing quote.
                out = flushLoneHigh(out);
                stage_ = Stage::plain;
            }
            break;
        case Stage::afterHighBackslash:
            if (*in == 'u') {
                // high_ stays set, so finishHex can pair it with the unit that follows.
                stage_ = Stage::hex;
                unit_ = 0;
                hexDigits_ = 0;
                ++in;
            } else {
                out = flushLoneHigh(out);
                stage_ = Stage::escape;
            }
            break;
        case Stage::afterString:
            if (!isBlank(*in))
                stage_ = Stage::malformed;
            ++in;
            break;
        case Stage::malformed:
            // No stage leads out of malformed, so the rest of the input is ignored; bytes written
            // before the error still count.
            return out - start;
        }
    }
    return out - start;
}
