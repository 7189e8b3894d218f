#pragma once

#include "builds/models/build.h"
#include "builds/models/build_log.h"
#include "builds/services/build_event_stream.h"
#include "commons/http/api_request.h"
#include "commons/http/api_response.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <functional>

// The build endpoints of the service.
class BuildServices {
public:
    // How the reading of a full log ended: the whole log, or its beginning up
    // to the download cap.
    enum class FullLogEnd { complete, cut };
    // Told the bytes of the answer read once the next piece is taken in; false
    // stops the reading before that piece (nobody wants the log any more).
    using FullLogProgress = std::function<bool(qint64 received)>;

    // GET "api/v1/builds/?all=true": the user's builds and those of teammates,
    // in the service's order.
    static QCoro::Task<APIResponse<QList<Build>>> getBuilds();

    // GET "api/v1/builds/{key}/".
    static QCoro::Task<APIResponse<Build>> fetchBuild(QString key);
    // POST "api/v1/builds/{key}/stop/"; the service answers with the build.
    static QCoro::Task<APIResponse<Build>> buildStop(QString key);
    // GET "api/v1/builds/{key}/ipa/": the download address of the IPA.
    static QCoro::Task<APIResponse<QString>> getIPA(QString key);
    // GET "api/v1/builds/{key}/logs/": the full log, one JSON string whose
    // "\n" sequences are line feeds, decoded as it arrives straight into `log`
    // (emptied first). A download: no total time limit, only the download's,
    // and at most HttpLimits::maxDownloadBytes of the answer, beyond which the
    // log is cut.
    static QCoro::Task<APIResponse<FullLogEnd>> getLogs(QString key, QPointer<BuildLog> log,
                                                        FullLogProgress progress);
    // Opens the build's log event stream, "/events/builds/{key}/logs" with its
    // own three headers; no time-out, never retried by itself.
    static BuildEventStream* buildSSEClient(const QString& key, QObject* parent);
    // GET "api/v1/flutter-versions/": the "stable" versions, then the "beta"
    // ones. No data when either list is missing.
    static QCoro::Task<APIResponse<QStringList>> getFlutterVersionList();

    // POST "api/v1/builds/": the archive as the file part "source" (named
    // ".app.zip", streamed from disk) with the start settings as form fields.
    static QCoro::Task<APIResponse<Build>> buildStart(QString archivePath,
                                                      APIRequest::Fields fields,
                                                      APIRequest::UploadProgress progress = {});
};
