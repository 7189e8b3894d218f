#pragma once

#include "commons/http/api_response.h"

#include <QCoroTask>
#include <QStringList>

// The API key endpoints. Keys are listed and deleted by their first
// characters; only the creation answers with a whole key.
class ProfileServices {
public:
    static QCoro::Task<APIResponse<QStringList>> fetchApiKeys();
    // The answer carries the new key in full; its body is never logged.
    static QCoro::Task<APIResponse<QString>> createApiKey();
    static QCoro::Task<APIResponse<bool>> deleteApiKey(QString key);
};
