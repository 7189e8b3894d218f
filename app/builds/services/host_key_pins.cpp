/*
 * Keeps one fingerprint per build in the preferences; reading and writing build the entry's name
 * through the same function.
 */
#include "builds/services/host_key_pins.h"

QString HostKeyPins::keyOf(const QString& buildKey)
{
    return QStringLiteral("sshHostKeys/") + buildKey;
}

QString HostKeyPins::pinned(const QString& buildKey) const
{
    return preferences_.value(keyOf(buildKey)).toString();
}

void HostKeyPins::pin(const QString& buildKey, const QString& fingerprint)
{
    preferences_.setValue(keyOf(buildKey), fingerprint);
}
