#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// Resolves the backslash escapes the service puts into every log chunk:
// \\ \t \r \n \f \b \v, \uXXXX (two in a row may form a surrogate pair),
// \u{X...}, \xXX, and any other escaped character as itself. A code above
// U+10FFFF or a lone surrogate half becomes U+FFFD. The rules count UTF-16
// code units.
QString unescape(QStringView text);

// The same on UTF-8 text, without decoding it: writes the UTF-8 of
// unescape(text) to `out`, which has room for text.size() bytes (the result
// is never longer), and returns its size. Nothing when the text cannot be
// read this way (malformed UTF-8, or a character beyond ASCII where an
// escape counts units); the caller then takes the UTF-16 form.
std::optional<qsizetype> unescapeUtf8(QByteArrayView text, char* out);
