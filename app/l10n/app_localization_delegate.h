#pragma once

#include "l10n/app_locale.h"
#include "l10n/l10n.h"

// Loads the message catalogue for the locale the application settles on.
class AppLocalizationDelegate {
public:
    // True for English, after replacing a deprecated language subtag.
    bool isSupported(const AppLocale& locale) const;

    // Installs the table for the locale, makes its canonical name the current
    // message locale and returns an accessor.
    L10n load(const AppLocale& locale) const;

    // "en" for a locale without a country, else "en_GB".
    static QString localeName(const AppLocale& locale);

    // Names of 5 characters or more become language_REGION ("en-us" gives
    // "en_US"); shorter names are kept as they are.
    static QString canonicalizedLocale(const QString& localeName);
};
