#pragma once

#include <QString>

class UserProvider;

// Signs in at the service (running locally) and makes the account the session's:
// the token is registered for the requests and the user fetched. False when
// the service refused.
bool signIn(UserProvider& session, const QString& email, const QString& password);
