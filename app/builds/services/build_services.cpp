#include "builds/services/build_services.h"

#include "commons/http/api_request.h"

#include <QJsonArray>
#include "builds/builds_log.h"


QCoro::Task<APIResponse<QList<Build>>> BuildServices::getBuilds()
{
    const APIResponse<QJsonValue> response = co_await APIRequest::get(QStringLiteral("api/v1/builds/?all=true"));
    if (response.hasError)
        co_return APIResponse<QList<Build>>::from(response);
    if (!response.data->isArray()) {
        qCWarning(lcBuilds) << "Builds list is not an array";
        co_return APIResponse<QList<Build>>::failure(APIErrors::formatError);
    }
    QList<Build> builds;
    for (const QJsonValue& element : response.data->toArray()) {
        const std::optional<Build> build = Build::fromJson(element);
        if (!build) {
            qCWarning(lcBuilds) << "Malformed build in the builds list";
            co_return APIResponse<QList<Build>>::failure(APIErrors::formatError);
        }
        builds.append(*build);
    }
    co_return APIResponse<QList<Build>>::success(std::move(builds));
}
