#pragma once

#include "platform/preferences.h"

#include <QSettings>

// Preferences kept by QSettings in the user's configuration folder.
class SettingsPreferences : public Preferences {
public:
    SettingsPreferences();

    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;

private:
    QSettings settings_;
};
