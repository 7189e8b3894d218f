#pragma once

#include "l10n/app_locale.h"

#include <QList>

#include <optional>

// The locale the application uses: the device locale, country included, when
// its language is among the supported ones, else plain English. Language codes
// are compared after replacing deprecated subtags ("iw" is "he").
AppLocale resolveLocale(const std::optional<AppLocale>& device, const QList<AppLocale>& supported);
