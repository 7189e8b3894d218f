#pragma once

#include "builds/models/build.h"
#include "commons/http/api_request.h"
#include "commons/http/api_response.h"

#include <QCoroTask>
#include <QList>

// The build endpoints of the service.
class BuildServices {
public:
    // GET "api/v1/builds/?all=true": the user's builds and those of teammates,
    // in the service's order.
    static QCoro::Task<APIResponse<QList<Build>>> getBuilds();

    // GET "api/v1/flutter-versions/": the "stable" versions, then the "beta"
    // ones. No data when either list is missing.
    static QCoro::Task<APIResponse<QStringList>> getFlutterVersionList();

    // POST "api/v1/builds/": the archive as the file part "source" (named
    // ".app.zip", streamed from disk) with the start settings as form fields.
    static QCoro::Task<APIResponse<Build>> buildStart(QString archivePath, APIRequest::Fields fields,
                                                      APIRequest::UploadProgress progress = {});
};
