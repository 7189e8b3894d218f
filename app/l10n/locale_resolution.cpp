/*
 * Chooses the application's locale by language alone; the country never affects the match.
 */
#include "l10n/locale_resolution.h"

#include "l10n/language_subtags.h"

#include <algorithm>

AppLocale resolveLocale(const std::optional<AppLocale>& device, const QList<AppLocale>& supported)
{
    const AppLocale english{QStringLiteral("en"), QString()};
    if (!device)
        return english;
    const QString language = canonicalLanguageCode(device->languageCode);
    const bool isSupported =
        std::any_of(supported.cbegin(), supported.cend(), [&](const AppLocale& locale) {
            return canonicalLanguageCode(locale.languageCode) == language;
        });
    // The device's own spelling is kept: "iw" matched against a supported "he" still returns "iw".
    return isSupported ? *device : english;
}
