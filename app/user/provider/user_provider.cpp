/*
 * Takes a session from the stored token to a signed-in user: the token is registered, renewed and
 * written back, then the user is fetched, which starts the timed renewal. The coroutines can
 * outlive this object, so they check a QPointer after a wait before touching a member. Signing out
 * and a refused renewal both stop the renewal before the user is cleared.
 */
#include "user/provider/user_provider.h"

#include "commons/http/access_renewal.h"
#include "locator.h"
#include "user/services/session_renewal.h"
#include "user/services/token_manager.h"
#include "user/services/user_service.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcSession, "quorix.session")

UserProvider::UserProvider(std::function<void()> showSplash, QObject* parent)
    : QObject(parent)
    , showSplash_(std::move(showSplash))
    , renewal_(std::make_shared<SessionRenewal>())
{
    connect(renewal_.get(), &SessionRenewal::refused, this, &UserProvider::endSession);
}

// The locator may be going away itself (the providers are kept in it): the
// renewal is only stopped, and a stopped renewal renews nothing.
UserProvider::~UserProvider()
{
    renewal_->stop();
}

void UserProvider::startRenewal()
{
    renewal_->start();
    locator().registerSingleton<AccessRenewal>(renewal_);
}

void UserProvider::stopRenewal()
{
    renewal_->stop();
    // Only this provider's own renewal is removed; one that another provider has registered stays.
    if (locator().isRegistered<AccessRenewal>() &&
        locator().get<AccessRenewal>() == std::static_pointer_cast<AccessRenewal>(renewal_))
        locator().unregister<AccessRenewal>();
}

void UserProvider::endSession()
{
    // The address is copied first, because the user is cleared before the signal that carries it.
    const QString email = connectedUser_ ? connectedUser_->email : QString();
    stopRenewal();
    qCInfo(lcSession) << "the session has ended: the token was not renewed";
    setConnectedUser(std::nullopt);
    emit sessionEnded(email);
}

void UserProvider::setConnectedUser(std::optional<User> user)
{
    connectedUser_ = std::move(user);
    emit changed();
}

void UserProvider::setLoggingOut(bool loggingOut)
{
    loggingOut_ = loggingOut;
    emit changed();
}

QCoro::Task<> UserProvider::init()
{
    QPointer<UserProvider> self(this);
    serviceUnreachable_ = false;
    const std::optional<TokenModel> stored = co_await TokenManager::readToken();
    if (!self || !stored)
        co_return;
    TokenManager::registerToken(*stored);
    const auto renewed = co_await TokenManager::refreshToken(*stored);
    if (!self)
        co_return;
    if (renewed.hasError) {
        // A refusal is an answer, so only other failures count as an unreachable service.
        serviceUnreachable_ = !renewed.isRefusal();
        co_return;
    }
    // Writing also registers the new token, so it is in place before the user is fetched.
    co_await TokenManager::writeToken(*renewed.data);
    if (!self)
        co_return;
    const auto fetched = co_await fetchCurrentUser();
    if (self)
        serviceUnreachable_ = fetched.hasError && !fetched.isRefusal();
}

QCoro::Task<APIResponse<User>> UserProvider::fetchCurrentUser()
{
    QPointer<UserProvider> self(this);
    const auto response = co_await UserService::getCurrentUser();
    if (!self)
        co_return response;
    if (response.hasError) {
        qCWarning(lcSession).noquote() << "User not retrieved" << response.detail;
        co_return response;
    }
    setConnectedUser(*response.data);
    // The renewal plans from the registered token, so one must be registered by now.
    startRenewal();
    co_return response;
}

QCoro::Task<> UserProvider::logout()
{
    QPointer<UserProvider> self(this);
    // Stopping comes first: a renewal still waiting for its answer then does not store the new
    // token.
    stopRenewal();
    setConnectedUser(std::nullopt);
    setLoggingOut(true);
    co_await TokenManager::clearToken();
    if (!self)
        co_return;
    // The splash is shown while loggingOut is still true; the flag falls only afterwards.
    showSplash_();
    setLoggingOut(false);
}
