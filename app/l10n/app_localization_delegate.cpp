/*
 * Turns a locale into the name its message catalogue is installed under: load() joins the codes,
 * normalizes the result and installs it before handing out an accessor.
 */
#include "l10n/app_localization_delegate.h"

#include "l10n/language_subtags.h"
#include "l10n/message_catalogue.h"

bool AppLocalizationDelegate::isSupported(const AppLocale& locale) const
{
    return canonicalLanguageCode(locale.languageCode) == u"en";
}

L10n AppLocalizationDelegate::load(const AppLocale& locale) const
{
    MessageCatalogue::install(canonicalizedLocale(localeName(locale)));
    return L10n();
}

QString AppLocalizationDelegate::localeName(const AppLocale& locale)
{
    return locale.name();
}

QString AppLocalizationDelegate::canonicalizedLocale(const QString& localeName)
{
    if (localeName.size() < 5)
        return localeName;
    // Both separators are accepted: "en-gb" stops at 2 and gives "en" and "GB". A long name
    // without one, such as "English", is only lowercased.
    qsizetype separator = 0;
    while (separator < localeName.size() && localeName[separator] != u'_' &&
           localeName[separator] != u'-')
        ++separator;
    const QString language = localeName.left(separator).toLower();
    if (separator == localeName.size())
        return language;
    return language + u'_' + localeName.mid(separator + 1).toUpper();
}
