/*
 * Waits until the token is written before fetching the user, and returns false if the session
 * object disappears meanwhile.
 */
#include "user/view_models/session_start.h"

#include "user/services/token_manager.h"

#include <QPointer>

QCoro::Task<bool> startSession(UserProvider* session, TokenModel token)
{
    QPointer<UserProvider> guard(session);
    co_await TokenManager::writeToken(token);
    if (!guard)
        co_return false;
    co_await session->fetchCurrentUser();
    co_return guard && session->isConnected();
}
