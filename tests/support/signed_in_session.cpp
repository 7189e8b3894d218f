/*
 * Logs in through UserService and waits for each step in turn, so the session is ready on return.
 */
#include "signed_in_session.h"

#include "locator.h"
#include "user/provider/user_provider.h"
#include "user/services/user_service.h"

#include <QCoroTask>

bool signIn(UserProvider& session, const QString& email, const QString& password)
{
    const auto token = QCoro::waitFor(UserService::login(email, password));
    if (token.hasError)
        return false;
    // Registered before the user is fetched, as that request needs the token.
    locator().registerSingleton(std::make_shared<TokenModel>(*token.data));
    QCoro::waitFor(session.fetchCurrentUser());
    return session.isConnected();
}
