/*
 * Converts a QLocale to plain codes and joins them into a name; AnyTerritory becomes an empty
 * country, which name() then leaves out.
 */
#include "l10n/app_locale.h"

QString AppLocale::name() const
{
    if (countryCode.isEmpty())
        return languageCode;
    return languageCode + u'_' + countryCode;
}

AppLocale AppLocale::fromQLocale(const QLocale& locale)
{
    const QString country = locale.territory() == QLocale::AnyTerritory
                                ? QString()
                                : QLocale::territoryToCode(locale.territory());
    return {QLocale::languageToCode(locale.language()), country};
}
