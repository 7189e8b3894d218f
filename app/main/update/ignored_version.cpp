/*
 * Keeps one version text under a fixed preference key; a new one replaces the last.
 */
#include "main/update/ignored_version.h"

namespace {

const QString key = QStringLiteral("update/ignoredVersion");

} // namespace

QString IgnoredVersion::value() const
{
    return preferences_.value(key).toString();
}

void IgnoredVersion::remember(const QString& version)
{
    preferences_.setValue(key, version);
}
