#include "commons/utils/unescape.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

// One reading of the escapes for both forms of text. The rules count UTF-16
// code units; UTF-8 text is read byte for byte, which counts the same as long
// as every unit an escape inspects is ASCII. Where one is not, the UTF-8
// reading gives up and the text is read again in UTF-16.

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t lastCodePoint = 0x10FFFF;

// The UTF-8 reading met a unit beyond ASCII where an escape counts units.
struct NeedsUtf16 {};

int hexDigit(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

bool isAsciiBlank(char16_t u)
{
    return u == ' ' || (u >= '\t' && u <= '\r');
}

bool isBraceGroupCharacter(char16_t u)
{
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// UTF-16 text and the QString it is resolved into.
struct Utf16 {
    using Unit = char16_t;

    static std::span<const Unit> units(QStringView text)
    {
        return {text.utf16(), std::size_t(text.size())};
    }

    static void checkAscii(std::span<const Unit>) {}

    static const Unit* findBackslash(std::span<const Unit> text)
    {
        const qsizetype at = QStringView(text.data(), qsizetype(text.size())).indexOf(u'\\');
        return at < 0 ? text.data() + text.size() : text.data() + at;
    }

    static std::span<const Unit> trimmed(std::span<const Unit> text)
    {
        const QStringView view = QStringView(text.data(), qsizetype(text.size())).trimmed();
        return {view.utf16(), std::size_t(view.size())};
    }

    QString& out;

    void append(std::span<const Unit> text)
    {
        out.append(QStringView(text.data(), qsizetype(text.size())));
    }
    void append(char16_t unit) { out.append(QChar(unit)); }
    void appendPair(char16_t high, char16_t low)
    {
        out.append(QChar(high));
        out.append(QChar(low));
    }
    void appendCodePoint(char32_t character)
    {
        if (QChar::requiresSurrogates(character))
            appendPair(QChar::highSurrogate(character), QChar::lowSurrogate(character));
        else
            out.append(QChar(char16_t(character)));
    }
};

// UTF-8 text, resolved into a block of at least its own size.
struct Utf8 {
    using Unit = char;

    static std::span<const Unit> units(QByteArrayView text)
    {
        return {text.data(), std::size_t(text.size())};
    }

    static void checkAscii(std::span<const Unit> text)
    {
        if (std::any_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            throw NeedsUtf16{};
    }

    static const Unit* findBackslash(std::span<const Unit> text)
    {
        const auto* found = static_cast<const char*>(std::memchr(text.data(), '\\', text.size()));
        return found ? found : text.data() + text.size();
    }

    static std::span<const Unit> trimmed(std::span<const Unit> text)
    {
        checkAscii(text);
        auto begin = text.begin();
        auto end = text.end();
        while (begin != end && isAsciiBlank(char16_t(*begin)))
            ++begin;
        while (end != begin && isAsciiBlank(char16_t(*(end - 1))))
            --end;
        return {begin, end};
    }

    char* out;

    void append(std::span<const Unit> text)
    {
        std::memcpy(out, text.data(), text.size());
        out += text.size();
    }
    void append(char16_t unit) { appendCodePoint(unit); }
    void appendPair(char16_t high, char16_t low)
    {
        appendCodePoint(QChar::surrogateToUcs4(high, low));
    }
    void appendCodePoint(char32_t c)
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
    }
};

template <typename Text> class Unescaper {
public:
    using Unit = typename Text::Unit;
    using Units = std::span<const Unit>;

    explicit Unescaper(Text out)
        : out_(out)
    {
    }

    Text run(Units rest)
    {
        while (!rest.empty()) {
            const Unit* backslash = Text::findBackslash(rest);
            const Unit* end = rest.data() + rest.size();
            out_.append(Units(rest.data(), backslash));
            if (backslash == end || backslash + 1 == end)
                break;
            const Unit c = backslash[1];
            rest = Units(backslash + 2, end);
            switch (c) {
            case '\\':
                out_.append(u'\\');
                break;
            case 't':
                out_.append(u'\t');
                break;
            case 'r':
                out_.append(u'\r');
                break;
            case 'n':
                out_.append(u'\n');
                break;
            case 'f':
                out_.append(u'\f');
                break;
            case 'b':
                out_.append(u'\b');
                break;
            case 'v':
                out_.append(u'\v');
                break;
            case 'u':
                rest = unicodeEscape(rest);
                break;
            case 'x':
                rest = byteEscape(rest);
                break;
            // The character itself; in UTF-8 the rest of a multi-byte
            // character follows as plain text.
            default:
                out_.append(Units(backslash + 1, 1));
                break;
            }
        }
        return out_;
    }

private:
    // The value of plain hexadecimal digits, clamped just above the code
    // space; none when a unit is not a digit.
    static std::optional<qint64> digitsValue(Units digits)
    {
        qint64 value = 0;
        for (Unit c : digits) {
            const int digit = hexDigit(char16_t(c));
            if (digit < 0)
                return std::nullopt;
            value = std::min<qint64>(value * 16 + digit, qint64(lastCodePoint) + 1);
        }
        return value;
    }

    // Reads a hexadecimal number as a general integer reader does: blanks
    // around it, an optional sign, at least one digit. Values beyond the code
    // space are clamped just above it. None when the text does not read.
    static std::optional<qint64> readHex(Units text)
    {
        // The usual form, a few plain digits, is read at once.
        if (!text.empty() && text.size() <= 6) {
            if (const auto value = digitsValue(text))
                return value;
        }
        text = Text::trimmed(text);
        bool negative = false;
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            negative = text.front() == '-';
            text = text.subspan(1);
        }
        if (text.empty())
            return std::nullopt;
        const auto value = digitsValue(text);
        if (!value)
            return std::nullopt;
        return negative ? -*value : *value;
    }

    void appendCodePoint(qint64 code)
    {
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        out_.appendCodePoint(code > lastCodePoint || surrogate ? replacementCharacter
                                                               : char32_t(code));
    }

    // The length of "{[a-zA-Z0-9]+}" at the start of `rest`, or 0.
    static std::size_t braceGroupLength(Units rest)
    {
        std::size_t end = 1;
        while (end < rest.size() && isBraceGroupCharacter(char16_t(rest[end])))
            ++end;
        return end > 1 && end < rest.size() && rest[end] == '}' ? end + 1 : 0;
    }

    // The low half of a surrogate pair written as a four-digit escape at the
    // start of `rest`, if there is one.
    static std::optional<char16_t> lowSurrogateEscape(Units rest)
    {
        if (rest.size() < 6 || rest[0] != '\\' || rest[1] != 'u')
            return std::nullopt;
        const auto code = readHex(rest.subspan(2, 4));
        if (!code || *code < 0xDC00 || *code > 0xDFFF)
            return std::nullopt;
        return char16_t(*code);
    }

    // \u: `rest` follows the "u"; returns what is left of it.
    Units unicodeEscape(Units rest)
    {
        if (rest.size() < 4)
            return {};
        Text::checkAscii(rest.first(4));
        if (rest.front() == '{') {
            const std::size_t length = braceGroupLength(rest);
            if (length == 0)
                return rest;
            const auto code = readHex(rest.subspan(1, length - 2));
            if (code && *code >= 0)
                appendCodePoint(*code);
            return rest.subspan(length);
        }
        const auto code = readHex(rest.first(4));
        if (!code || *code < 0)
            return rest;
        rest = rest.subspan(4);
        if (*code >= 0xD800 && *code <= 0xDBFF) {
            if (const auto low = lowSurrogateEscape(rest)) {
                out_.appendPair(char16_t(*code), *low);
                return rest.subspan(6);
            }
        }
        appendCodePoint(*code);
        return rest;
    }

    // \x: `rest` follows the "x"; returns what is left of it.
    Units byteEscape(Units rest)
    {
        if (rest.size() < 2)
            return {};
        Text::checkAscii(rest.first(2));
        const auto code = readHex(rest.first(2));
        if (code && *code >= 0)
            appendCodePoint(*code);
        const char16_t last = char16_t(rest[1]);
        rest = rest.subspan(2);
        // The two units taken may end in the first half of a pair: its second
        // half, left alone, becomes U+FFFD.
        if (QChar::isHighSurrogate(last) && !rest.empty() &&
            QChar::isLowSurrogate(char16_t(rest.front()))) {
            out_.appendCodePoint(replacementCharacter);
            rest = rest.subspan(1);
        }
        return rest;
    }

    Text out_;
};

} // namespace

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    Unescaper<Utf16>(Utf16{out}).run(Utf16::units(text));
    return out;
}

std::optional<qsizetype> unescapeUtf8(QByteArrayView text, char* out)
{
    if (!text.isValidUtf8())
        return std::nullopt;
    try {
        const Utf8 end = Unescaper<Utf8>(Utf8{out}).run(Utf8::units(text));
        return end.out - out;
    } catch (const NeedsUtf16&) {
        return std::nullopt;
    }
}
