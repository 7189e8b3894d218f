/*
 * Keeps one folder per build key in the preferences; reading and writing both name the entry
 * through keyOf, so they cannot drift apart.
 */
#include "builds/models/project_folders.h"

QString ProjectFolders::keyOf(const QString& buildKey)
{
    return QStringLiteral("projectFolders/") + buildKey;
}

QString ProjectFolders::of(const QString& buildKey) const
{
    if (buildKey.isEmpty())
        return {};
    return preferences_.value(keyOf(buildKey)).toString();
}

void ProjectFolders::remember(const QString& buildKey, const QString& folder)
{
    if (!buildKey.isEmpty() && !folder.isEmpty())
        preferences_.setValue(keyOf(buildKey), folder);
}
