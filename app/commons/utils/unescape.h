#pragma once

#include <QString>
#include <QStringView>

// Resolves the backslash escapes the service puts into every log chunk:
// \\ \t \r \n \f \b \v, \uXXXX (two in a row may form a surrogate pair),
// \u{X...}, \xXX, and any other escaped character as itself. A code above
// U+10FFFF or a lone surrogate half becomes U+FFFD.
QString unescape(QStringView text);
