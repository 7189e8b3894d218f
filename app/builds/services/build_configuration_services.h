#pragma once

#include "builds/models/build_connect_model.h"
#include "commons/http/api_request.h"
#include "commons/http/api_response.h"

#include <QCoroTask>
#include <QString>

// The endpoints of a configuration build's remote session.
class BuildConfigurationServices {
public:
    // GET "api/v1/builds/{key}/connect": the connection details of the build machine.
    static QCoro::Task<APIResponse<BuildConnectModel>> buildConnect(QString key);
    // GET "api/v1/builds/{key}/patch/": the changes made on the machine, as a
    // patch, streamed into filePath. The service may take minutes to prepare it.
    static QCoro::Task<APIResponse<qint64>>
    downloadPatch(QString key, QString filePath, APIRequest::DownloadProgress progress = {});
    // GET "api/v1/builds/{key}/result/": the machine's copy of the project as a
    // zip file, streamed into filePath. The service may take minutes to zip it.
    static QCoro::Task<APIResponse<qint64>>
    downloadCode(QString key, QString filePath, APIRequest::DownloadProgress progress = {});
};
