#pragma once

#include "commons/http/api_response.h"
#include "user/models/token_model.h"

#include <QCoroTask>

// Keeps the access token: in the system keychain so that it survives a restart,
// and in the locator, where the request layer takes it for every call.
class TokenManager {
public:
    static inline const QString storageKey = QStringLiteral("tokenQuorix");

    // Makes the token the one of the session: kept in the locator and handed to
    // the request layer for every authenticated call.
    static void registerToken(const TokenModel& token);
    static void unregisterToken();

    static QCoro::Task<std::optional<TokenModel>> readToken();
    // Stores and registers the token; true when the item is in the store afterwards.
    static QCoro::Task<bool> writeToken(TokenModel token);
    // Deletes and unregisters the token; true when the item is gone afterwards.
    static QCoro::Task<bool> clearToken();
    // Renews the token at the service. A renewal the service refuses clears
    // the token; any other failure keeps it for the next attempt.
    static QCoro::Task<APIResponse<TokenModel>> refreshToken(TokenModel token);
    // Whether the service refused a renewal for good: a 4xx answer other than
    // 408 and 429, which ask to try again later.
    static bool isRenewalRefused(const APIResponse<TokenModel>& response);
    // Obtains a new token for the credentials; nothing is stored.
    static QCoro::Task<APIResponse<TokenModel>> generateNewToken(QString email, QString password);
};
