/*
 * Talks to the service about one configuration build, addressed by its key. The connection details
 * come back as JSON and are checked into a model here, while the patch and the project copy are
 * streamed to a file and their download task is handed on unchanged.
 */
#include "builds/services/build_configuration_services.h"

#include "commons/http/api_request.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcConfigurationServices, "quorix.builds.configuration")

QCoro::Task<APIResponse<BuildConnectModel>> BuildConfigurationServices::buildConnect(QString key)
{
    const QString path = QStringLiteral("api/v1/builds/") + key + QStringLiteral("/connect");
    // The answer holds connection details, so its body is marked secret for the request's logging.
    const auto response = co_await APIRequest::get(path, APIRequest::BodyLogging::secret);
    if (response.hasError)
        co_return APIResponse<BuildConnectModel>::from(response);
    QString problem;
    // The parser says what is wrong in `problem`; the log gets that and the path, the caller only
    // a format error.
    const auto model = BuildConnectModel::fromJson(*response.data, &problem);
    if (!model) {
        qCWarning(lcConfigurationServices).noquote()
            << "Malformed connection details from" << path << ":" << problem;
        co_return APIResponse<BuildConnectModel>::failure(APIErrors::formatError);
    }
    co_return APIResponse<BuildConnectModel>::success(*model);
}

QCoro::Task<APIResponse<qint64>>
BuildConfigurationServices::downloadPatch(QString key, QString filePath,
                                          APIRequest::DownloadProgress progress)
{
    return APIRequest::download(QStringLiteral("api/v1/builds/") + key + QStringLiteral("/patch/"),
                                filePath, std::move(progress));
}

QCoro::Task<APIResponse<qint64>>
BuildConfigurationServices::downloadCode(QString key, QString filePath,
                                         APIRequest::DownloadProgress progress)
{
    return APIRequest::download(QStringLiteral("api/v1/builds/") + key + QStringLiteral("/result/"),
                                filePath, std::move(progress));
}
