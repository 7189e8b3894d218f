#pragma once

#include <QString>

// A text placed in a request path as exactly one segment: every character that
// is not unreserved is percent-encoded, so a key cannot add or end segments.
QString pathSegment(const QString& text);
