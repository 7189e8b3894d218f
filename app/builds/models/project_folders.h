#pragma once

#include "platform/preferences.h"

#include <QString>

// The local project folder each build started from this computer came from,
// kept in the preferences under the build key, so that a failure of the build
// can be opened in the project later, also after a restart.
class ProjectFolders {
public:
    explicit ProjectFolders(Preferences& preferences)
        : preferences_(preferences)
    {
    }

    // Empty when the build was not started here.
    QString of(const QString& buildKey) const;
    void remember(const QString& buildKey, const QString& folder);

private:
    static QString keyOf(const QString& buildKey);

    Preferences& preferences_;
};
