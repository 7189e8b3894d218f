/*
 * Keeps the token both in secure storage, which outlasts a run, and in the locator, where the
 * running program finds it, and requests tokens from the service. Writing and clearing change the
 * storage first and the registration second, and carry on when the storage fails, so the running
 * session follows either way. A refused renewal clears both places.
 */
#include "user/services/token_manager.h"

#include "commons/http/access_token.h"
#include "commons/http/api_request.h"
#include "locator.h"
#include "platform/secure_storage.h"

#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcToken, "quorix.token")

namespace {

// The storage must be registered in the locator before a token is read, written or cleared.
SecureStorage& storage()
{
    return *locator().get<SecureStorage>();
}

// The token of a successful answer, or a failure when the answer holds none.
APIResponse<TokenModel> tokenFrom(const APIResponse<QJsonValue>& response)
{
    if (response.hasError)
        return APIResponse<TokenModel>::from(response);
    // Turning an answer without a token into a failure lets callers use data whenever hasError is
    // false.
    if (auto token = TokenModel::fromJson(*response.data))
        return APIResponse<TokenModel>::success(*token);
    qCWarning(lcToken) << "the token endpoint answered without a token";
    return APIResponse<TokenModel>::failure(APIErrors::defaultError);
}

// The session's token as the request layer asks for it.
class SessionAccessToken : public AccessToken {
public:
    explicit SessionAccessToken(QString token)
        : token_(std::move(token))
    {
    }
    QString value() const override { return token_; }

private:
    QString token_;
};

} // namespace

void TokenManager::registerToken(const TokenModel& token)
{
    locator().registerSingleton(std::make_shared<TokenModel>(token));
    // Both entries must hold the same token: SessionRenewal compares a refused call's token with
    // this one but renews the TokenModel.
    locator().registerSingleton<AccessToken>(std::make_shared<SessionAccessToken>(token.token));
}

void TokenManager::unregisterToken()
{
    locator().unregister<TokenModel>();
    locator().unregister<AccessToken>();
}

QCoro::Task<std::optional<TokenModel>> TokenManager::readToken()
{
    const std::optional<QString> stored = co_await storage().read(storageKey);
    if (!stored)
        co_return std::nullopt;
    // Text that is not JSON parses to an empty object, so damaged content ends as no token, with a
    // warning.
    auto token = TokenModel::fromJson(QJsonDocument::fromJson(stored->toUtf8()).object());
    if (!token)
        qCWarning(lcToken) << "the stored token is not readable";
    co_return token;
}

// The token is taken by value because the coroutine may still run after the caller's argument is
// gone.
QCoro::Task<bool> TokenManager::writeToken(TokenModel token)
{
    const QString json =
        QString::fromUtf8(QJsonDocument(token.toJson()).toJson(QJsonDocument::Compact));
    if (!co_await storage().write(storageKey, json))
        qCWarning(lcToken) << "the token could not be written to the keychain";
    // Registered even after a failed write, so that the session goes on with the new token.
    registerToken(token);
    // True means that an entry exists under the key; a check without an answer counts as false.
    co_return (co_await storage().containsKey(storageKey)).value_or(false);
}

QCoro::Task<bool> TokenManager::clearToken()
{
    if (!co_await storage().remove(storageKey))
        qCWarning(lcToken) << "the token could not be deleted from the keychain";
    unregisterToken();
    const std::optional<bool> present = co_await storage().containsKey(storageKey);
    // Only a confirmed absence counts as cleared, so a check without an answer gives false.
    co_return present.has_value() && !*present;
}

QCoro::Task<APIResponse<TokenModel>> TokenManager::refreshToken(TokenModel token)
{
    qCDebug(lcToken).noquote() << "start refreshing token =" << token.describe();
    const auto response =
        co_await APIRequest::post(QStringLiteral("api-token-refresh/"), token.toJson(), true,
                                  APIRequest::BodyLogging::secret);
    APIResponse<TokenModel> renewed = tokenFrom(response);
    if (isRenewalRefused(renewed)) {
        qCWarning(lcToken) << "failed refreshing token: refused";
        // Cleared before the answer is returned, so callers such as UserProvider::init need not
        // remove a refused token themselves.
        co_await clearToken();
    } else if (renewed.hasError) {
        qCWarning(lcToken) << "failed refreshing token: the token is kept for the next start";
    }
    co_return renewed;
}

bool TokenManager::isRenewalRefused(const APIResponse<TokenModel>& response)
{
    // Status 408 (request timeout) and 429 (too many requests) say nothing about the token itself,
    // so it is kept and SessionRenewal tries again later.
    return response.isRefusal() && response.statusCode != 408 && response.statusCode != 429;
}

QCoro::Task<APIResponse<TokenModel>> TokenManager::generateNewToken(QString email, QString password)
{
    qCDebug(lcToken) << "start generating new token";
    const QJsonObject credentials{{QStringLiteral("email"), email},
                                  {QStringLiteral("password"), password}};
    const auto response = co_await APIRequest::post(QStringLiteral("api-token-auth/"), credentials,
                                                    false, APIRequest::BodyLogging::secret);
    const APIResponse<TokenModel> generated = tokenFrom(response);
    if (generated.hasError)
        qCWarning(lcToken) << "failed generating new token";
    // The new token is only returned, neither stored nor registered; that takes a call of
    // writeToken.
    co_return generated;
}
