/*
 * Runs the sign-in coroutines to their end with QCoro::waitFor, so that a test can call it like a
 * plain function.
 */
#include "service_sign_in.h"

#include "user/provider/user_provider.h"
#include "user/services/token_manager.h"

#include <QCoroTask>

bool signInAtService(UserProvider& session, const QString& email, const QString& password)
{
    const auto token = QCoro::waitFor(TokenManager::generateNewToken(email, password));
    if (token.hasError)
        return false;
    // Must come before the fetch, which is made as this account.
    TokenManager::registerToken(*token.data);
    QCoro::waitFor(session.fetchCurrentUser());
    return session.isConnected();
}
