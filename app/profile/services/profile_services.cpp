#include "profile/services/profile_services.h"

#include "commons/http/api_request.h"
#include "commons/http/path_segment.h"
#include "profile/profile_logging.h"

#include <QJsonArray>
#include <QJsonObject>


QCoro::Task<APIResponse<QStringList>> ProfileServices::fetchApiKeys()
{
    const auto response = co_await APIRequest::get(QStringLiteral("api/v1/apikeys/"));
    if (response.hasError)
        co_return APIResponse<QStringList>::from(response);
    if (!response.data->isArray()) {
        qCWarning(lcProfile) << "the API key list is not an array";
        co_return APIResponse<QStringList>::failure(APIErrors::defaultError);
    }
    QStringList keys;
    for (const QJsonValue& value : response.data->toArray()) {
        if (!value.isString()) {
            qCWarning(lcProfile) << "the API key list holds a value that is not a text";
            co_return APIResponse<QStringList>::failure(APIErrors::defaultError);
        }
        keys.append(value.toString());
    }
    co_return APIResponse<QStringList>::success(keys);
}

QCoro::Task<APIResponse<QString>> ProfileServices::createApiKey()
{
    const auto response = co_await APIRequest::post(QStringLiteral("api/v1/apikeys/new"), {}, true,
                                                    APIRequest::BodyLogging::secret);
    if (response.hasError)
        co_return APIResponse<QString>::from(response);
    const QJsonValue key = response.data->toObject().value(QStringLiteral("key"));
    if (!key.isString() || key.toString().size() < 8) {
        qCWarning(lcProfile) << "the API key creation answered without a usable key";
        co_return APIResponse<QString>::failure(APIErrors::defaultError);
    }
    co_return APIResponse<QString>::success(key.toString());
}

QCoro::Task<APIResponse<bool>> ProfileServices::deleteApiKey(QString key)
{
    const QString path = QStringLiteral("api/v1/apikeys/") + pathSegment(key);
    const auto response = co_await APIRequest::deleteRequest(path);
    if (response.hasError)
        co_return APIResponse<bool>::from(response);
    co_return APIResponse<bool>::success(true);
}
