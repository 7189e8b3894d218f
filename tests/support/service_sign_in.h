#pragma once

#include <QString>

class UserProvider;

// Signs the session in at the running local service: obtains a token for the
// account, registers it in the locator (not in the keychain) and fetches the
// user. False when any step failed.
bool signInAtService(UserProvider& session,
                     const QString& email = QStringLiteral("demo@quorix.local"),
                     const QString& password = QStringLiteral("demo-password"));
