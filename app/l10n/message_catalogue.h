#pragma once

#include <QString>

#include <optional>

// The per-locale message tables and the process-wide current message locale.
// English is the only table.
class MessageCatalogue {
public:
    // Installs the first table that exists for the locale name itself, its
    // canonical form, its language part alone or "fallback" (none when there is
    // no such table), and makes the name the current message locale.
    static void install(const QString& localeName);

    static QString currentLocale();

    // The text of the key in the installed table, if there is one.
    static std::optional<QString> lookup(const QString& key);

    // Which of a text's plural forms ("{0:file|files}") names `count` things
    // in the current message locale: English and the fallback have one form
    // for exactly one and another for every other count.
    static int pluralForm(qint64 count);
};
