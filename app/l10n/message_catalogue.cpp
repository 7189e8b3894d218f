/*
 * Keeps the message tables, expanded from l10n/messages.inc at compile time, and a pointer to the
 * one in use. install sets that pointer and lookup reads it, so until install has run every key is
 * reported as missing.
 */
#include "l10n/message_catalogue.h"

#include "l10n/app_localization_delegate.h"

#include <QHash>

namespace {

using Table = QHash<QString, QString>;

const QHash<QString, Table>& tables()
{
    static const QHash<QString, Table> byLocale{
        {QStringLiteral("en"),
         Table{
#define QUORIX_MESSAGE(key, text) {QStringLiteral(#key), QStringLiteral(text)},
#define QUORIX_PARAM_MESSAGE(key, text) QUORIX_MESSAGE(key, text)
#include "l10n/messages.inc"
#undef QUORIX_PARAM_MESSAGE
#undef QUORIX_MESSAGE
         }},
    };
    return byLocale;
}

struct Current {
    QString locale;
    // Points into the static tables, which never change once built; null when no table matched.
    const Table* table = nullptr;
};

Current& current()
{
    static Current state;
    return state;
}

QString languagePart(const QString& localeName)
{
    // Stops at the first separator, so "en_US" and "en-US" both give "en".
    qsizetype end = 0;
    while (end < localeName.size() && localeName[end] != u'_' && localeName[end] != u'-')
        ++end;
    return localeName.left(end).toLower();
}

const Table* tableFor(const QString& localeName)
{
    const QString canonical = AppLocalizationDelegate::canonicalizedLocale(localeName);
    for (const QString& candidate :
         {localeName, canonical, languagePart(canonical), QStringLiteral("fallback")}) {
        const auto found = tables().constFind(candidate);
        if (found != tables().cend())
            return &found.value();
    }
    // Reached when the locale's language has no table, since "fallback" has no row either. install
    // still records the name as current.
    return nullptr;
}

} // namespace

void MessageCatalogue::install(const QString& localeName)
{
    current() = {localeName, tableFor(localeName)};
}

QString MessageCatalogue::currentLocale()
{
    return current().locale;
}

std::optional<QString> MessageCatalogue::lookup(const QString& key)
{
    const Table* table = current().table;
    if (!table)
        return std::nullopt;
    const auto found = table->constFind(key);
    if (found == table->cend())
        return std::nullopt;
    return found.value();
}

int MessageCatalogue::pluralForm(qint64 count)
{
    return count == 1 ? 0 : 1;
}
