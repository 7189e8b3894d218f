#pragma once

#include "platform/preferences.h"

#include <QString>

// The version the user chose to ignore, kept in the preferences under
// "update/ignoredVersion".
class IgnoredVersion {
public:
    explicit IgnoredVersion(Preferences& preferences)
        : preferences_(preferences)
    {
    }

    QString value() const;
    void remember(const QString& version);

private:
    Preferences& preferences_;
};
