/*
 * Keeps preferences in QSettings under fixed organisation and application names; changing either
 * would leave values saved earlier behind.
 */
#include "platform/settings_preferences.h"

SettingsPreferences::SettingsPreferences()
    : settings_(QStringLiteral("Quorix"), QStringLiteral("quorix-desktop"))
{
}

QVariant SettingsPreferences::value(const QString& key) const
{
    return settings_.value(key);
}

void SettingsPreferences::setValue(const QString& key, const QVariant& value)
{
    settings_.setValue(key, value);
}
