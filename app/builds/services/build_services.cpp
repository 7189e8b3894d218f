#include "builds/services/build_services.h"

#include "builds/builds_log.h"
#include "commons/http/api_request.h"

#include <QJsonArray>
#include <QJsonObject>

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

QCoro::Task<APIResponse<QStringList>> BuildServices::getFlutterVersionList()
{
    const APIResponse<QJsonValue> response = co_await APIRequest::get(QStringLiteral("api/v1/flutter-versions/"));
    APIResponse<QStringList> result = APIResponse<QStringList>::from(response);
    if (response.hasError)
        co_return result;
    const QJsonObject object = response.data->toObject();
    const QJsonValue stable = object.value(QStringLiteral("stable"));
    const QJsonValue beta = object.value(QStringLiteral("beta"));
    if (!stable.isArray() || !beta.isArray())
        co_return result;
    QStringList versions;
    for (const QJsonValue& list : {stable, beta}) {
        for (const QJsonValue& version : list.toArray()) {
            if (version.isString())
                versions.append(version.toString());
        }
    }
    result.data = versions;
    co_return result;
}

QCoro::Task<APIResponse<Build>> BuildServices::buildStart(QString archivePath, APIRequest::Fields fields,
                                                          APIRequest::UploadProgress progress)
{
    const QList<MultipartFile> files{{QStringLiteral("source"), QStringLiteral(".app.zip"), archivePath}};
    const APIResponse<QJsonValue> response = co_await APIRequest::multiPartRequest(
        QStringLiteral("api/v1/builds/"), files, std::move(fields), std::move(progress));
    if (response.hasError)
        co_return APIResponse<Build>::from(response);
    const std::optional<Build> build = Build::fromJson(*response.data);
    if (!build) {
        qCWarning(lcBuilds) << "The started build is malformed";
        co_return APIResponse<Build>::failure(APIErrors::formatError);
    }
    co_return APIResponse<Build>::success(*build);
}
