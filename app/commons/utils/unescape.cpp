#include "commons/utils/unescape.h"

#include <optional>

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t lastCodePoint = 0x10FFFF;

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads a hexadecimal number as a general integer reader does: blanks around
// it, an optional sign, at least one digit. Values beyond the code space are
// clamped just above it. None when the text does not read.
std::optional<qint64> readHex(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = std::min<qint64>(value * 16 + digit, qint64(lastCodePoint) + 1);
    }
    return negative ? -value : value;
}

void appendCodePoint(QString& out, qint64 code)
{
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    const char32_t character =
        code > lastCodePoint || surrogate ? replacementCharacter : char32_t(code);
    if (QChar::requiresSurrogates(character)) {
        out.append(QChar(QChar::highSurrogate(character)));
        out.append(QChar(QChar::lowSurrogate(character)));
    } else {
        out.append(QChar(char16_t(character)));
    }
}

bool isBraceGroupCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// The length of "{[a-zA-Z0-9]+}" at the start of `rest`, or 0.
qsizetype braceGroupLength(QStringView rest)
{
    qsizetype end = 1;
    while (end < rest.size() && isBraceGroupCharacter(rest[end]))
        ++end;
    return end > 1 && end < rest.size() && rest[end] == u'}' ? end + 1 : 0;
}

// The low half of a surrogate pair written as a four-digit escape at the start
// of `rest`, if there is one.
std::optional<char16_t> lowSurrogateEscape(QStringView rest)
{
    if (rest.size() < 6 || rest[0] != u'\\' || rest[1] != u'u')
        return std::nullopt;
    const auto code = readHex(rest.mid(2, 4));
    if (!code || *code < 0xDC00 || *code > 0xDFFF)
        return std::nullopt;
    return char16_t(*code);
}

// \u: `rest` follows the "u"; returns what is left of it.
QStringView unicodeEscape(QStringView rest, QString& out)
{
    if (rest.size() < 4)
        return {};
    if (rest.front() == u'{') {
        const qsizetype length = braceGroupLength(rest);
        if (length == 0)
            return rest;
        const auto code = readHex(rest.mid(1, length - 2));
        if (code && *code >= 0)
            appendCodePoint(out, *code);
        return rest.mid(length);
    }
    const auto code = readHex(rest.first(4));
    if (!code || *code < 0)
        return rest;
    rest = rest.mid(4);
    if (*code >= 0xD800 && *code <= 0xDBFF) {
        if (const auto low = lowSurrogateEscape(rest)) {
            out.append(QChar(char16_t(*code)));
            out.append(QChar(*low));
            return rest.mid(6);
        }
    }
    appendCodePoint(out, *code);
    return rest;
}

// \x: `rest` follows the "x"; returns what is left of it.
QStringView byteEscape(QStringView rest, QString& out)
{
    if (rest.size() < 2)
        return {};
    const auto code = readHex(rest.first(2));
    if (code && *code >= 0)
        appendCodePoint(out, *code);
    return rest.mid(2);
}

} // namespace

QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    QStringView rest = text;
    while (!rest.isEmpty()) {
        const qsizetype backslash = rest.indexOf(u'\\');
        if (backslash < 0) {
            out.append(rest);
            break;
        }
        out.append(rest.first(backslash));
        if (backslash + 1 == rest.size())
            break;
        const QChar c = rest[backslash + 1];
        rest = rest.mid(backslash + 2);
        switch (c.unicode()) {
        case 't': out.append(u'\t'); break;
        case 'r': out.append(u'\r'); break;
        case 'n': out.append(u'\n'); break;
        case 'f': out.append(u'\f'); break;
        case 'b': out.append(u'\b'); break;
        case 'v': out.append(u'\v'); break;
        case 'u': rest = unicodeEscape(rest, out); break;
        case 'x': rest = byteEscape(rest, out); break;
        default: out.append(c); break;
        }
    }
    return out;
}
