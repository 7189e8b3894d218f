#pragma once

#include "apple_development/models/application.h"
#include "commons/http/api_response.h"

#include <QCoroTask>
#include <optional>

// The application (app identifier) endpoints.
class ApplicationServices {
public:
    static QCoro::Task<APIResponse<QList<Application>>> getApplicationList();

    // Asks the service to create the app identifier at Apple.
    static QCoro::Task<APIResponse<bool>> createApplication(QString bundleId, QString accountKey,
                                                            QString name);
    // Registers an app identifier that already exists at Apple.
    static QCoro::Task<APIResponse<bool>> importApplication(QString bundleId, QString accountKey,
                                                            QString name);

    static QCoro::Task<APIResponse<bool>> applicationDelete(QString key);

    // The highest build number of the application's publication builds; the
    // data holds none when there is no such build yet.
    static QCoro::Task<APIResponse<std::optional<int>>> getApplicationBuildNumber(QString key);
};
