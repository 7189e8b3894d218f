#pragma once

#include <QString>

// A text as one segment of a request path: every character outside the
// unreserved set is percent-encoded, so a "/" or "?" stays part of the text.
QString pathSegment(const QString& text);
