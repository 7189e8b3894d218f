#pragma once

#include "platform/preferences.h"

#include <QString>

// The SSH host key fingerprint each build's machine showed at its first
// connection, kept in the preferences under the build key, so that a later
// connection to another machine posing as it is refused.
class HostKeyPins {
public:
    explicit HostKeyPins(Preferences& preferences)
        : preferences_(preferences)
    {
    }

    // Empty when the build has none yet.
    QString pinned(const QString& buildKey) const;
    void pin(const QString& buildKey, const QString& fingerprint);

private:
    static QString keyOf(const QString& buildKey);

    Preferences& preferences_;
};
