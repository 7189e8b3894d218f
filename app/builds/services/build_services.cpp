#include "builds/services/build_services.h"

#include "builds/builds_log.h"
#include "commons/http/api_request.h"
#include "commons/http/path_segment.h"
#include "locator.h"
#include "settings.h"
#include "user/models/token_model.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>

namespace {

QString buildPath(const QString& key, const QString& rest = {})
{
    return QStringLiteral("api/v1/builds/") + pathSegment(key) + QLatin1Char('/') + rest;
}

APIResponse<Build> buildFrom(const APIResponse<QJsonValue>& response)
{
    if (response.hasError)
        return APIResponse<Build>::from(response);
    std::optional<Build> build = Build::fromJson(*response.data);
    if (!build) {
        qCWarning(lcBuilds) << "Malformed build";
        return APIResponse<Build>::failure(APIErrors::formatError);
    }
    return APIResponse<Build>::success(std::move(*build));
}

// Event streams have a connection pool of their own, without time-outs.
QNetworkAccessManager& streamNetwork()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setTransferTimeout(0);
    }
    return *manager;
}

} // namespace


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

QCoro::Task<APIResponse<Build>> BuildServices::fetchBuild(QString key)
{
    const APIResponse<QJsonValue> response = co_await APIRequest::get(buildPath(key));
    co_return buildFrom(response);
}

QCoro::Task<APIResponse<Build>> BuildServices::buildStop(QString key)
{
    const APIResponse<QJsonValue> response = co_await APIRequest::post(buildPath(key, QStringLiteral("stop/")));
    co_return buildFrom(response);
}

QCoro::Task<APIResponse<QString>> BuildServices::getIPA(QString key)
{
    const APIResponse<QJsonValue> response = co_await APIRequest::get(buildPath(key, QStringLiteral("ipa/")));
    if (response.hasError)
        co_return APIResponse<QString>::from(response);
    const QJsonValue url = response.data->toObject().value(QStringLiteral("url"));
    APIResponse<QString> result;
    if (url.isString())
        result.data = url.toString();
    co_return result;
}

QCoro::Task<APIResponse<QString>> BuildServices::getLogs(QString key)
{
    const APIResponse<QJsonValue> response = co_await APIRequest::get(buildPath(key, QStringLiteral("logs/")));
    if (response.hasError)
        co_return APIResponse<QString>::from(response);
    if (!response.data->isString()) {
        qCWarning(lcBuilds) << "The full log is not a text";
        co_return APIResponse<QString>::failure(APIErrors::formatError);
    }
    QString log = response.data->toString();
    log.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    co_return APIResponse<QString>::success(std::move(log));
}

BuildEventStream* BuildServices::buildSSEClient(const QString& key, QObject* parent)
{
    QNetworkRequest request(QUrl(settings().api + QStringLiteral("/events/builds/") + pathSegment(key) +
                                 QStringLiteral("/logs")));
    request.setRawHeader("accept", "text/event-stream");
    request.setRawHeader("cache-control", "no-cache");
    const QString token = locator().isRegistered<TokenModel>() ? locator().get<TokenModel>()->token : QString();
    request.setRawHeader("Authorization", "JWT " + token.toUtf8());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = streamNetwork().get(request);
    reply->setReadBufferSize(4 * 1024 * 1024);
    return new BuildEventStream(reply, parent);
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
