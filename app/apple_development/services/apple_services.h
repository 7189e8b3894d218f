#pragma once

#include "apple_development/models/developer_account.h"
#include "commons/http/api_response.h"

#include <QCoroTask>

// The developer-account endpoints.
class AppleServices {
public:
    static QCoro::Task<APIResponse<QList<DeveloperAccount>>> getDeveloperAccountList();

    // Registers an App Store Connect API key. The private key file is read when
    // the request is built; a file that cannot be read fails the call with a
    // detail that says so, and nothing is sent.
    static QCoro::Task<APIResponse<bool>> developerAccountAdd(QString privateKeyFile,
                                                              QString issuerId, QString keyId,
                                                              QString name, QString teamId);

    static QCoro::Task<APIResponse<bool>> developerAccountDelete(QString key);
};
