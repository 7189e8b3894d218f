#pragma once

#include <QString>

// The preferred language code for a deprecated language subtag of the IANA
// Language Subtag Registry ("iw" gives "he"); any other code is returned as it is.
QString canonicalLanguageCode(const QString& languageCode);
