#pragma once

#include "commons/http/answer_body.h"
#include "commons/http/api_response.h"
#include "commons/http/multipart_file.h"
#include "commons/http/transfer_cancel.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <functional>
#include <utility>

// Every call to the service goes through here: the path is joined to the API
// address, the headers are added (with the registered AccessToken), GET
// redirects are followed by the RedirectPolicy, and each outcome comes back as
// an APIResponse. Time limits:
// - JSON calls (get, post, deleteRequest) must complete within
//   Settings::requestTimeout, except a post that expects a slow answer;
// - a download or a slow answer may take Settings::serviceWaitTimeout to
//   begin, then runs as long as it progresses (Settings::transferIdleTimeout);
// - an upload runs as long as it progresses, then may wait
//   Settings::serviceWaitTimeout for its answer.
// A call over its limit ends as timeOutError. The build log's event stream
// follows the same redirect policy but has no time limit.
class APIRequest {
public:
    // Whether the answer's body may be written to the diagnostic log; the
    // answers that carry credentials are not.
    enum class BodyLogging { logged, secret };

    using Fields = QList<std::pair<QString, QJsonValue>>;
    // Reports an upload's progress to its receiver, for as long as the receiver
    // lives (a screen may close while its upload runs).
    struct UploadProgress {
        QPointer<QObject> receiver;
        std::function<void(qint64 sent, qint64 total)> report;
        // Aborts the upload when cancelled; a cancelled upload fails as defaultError.
        QPointer<TransferCancel> cancel;
    };

    // How long the service may take before it answers a call.
    enum class AnswerWait { prompt, slow };

    static QCoro::Task<APIResponse<QJsonValue>> get(QString path,
                                                    BodyLogging logging = BodyLogging::logged);

    // Told the bytes of the file written so far, as they arrive.
    using DownloadProgress = std::function<void(qint64 received)>;

    // A GET whose 2xx body is streamed into `filePath` through a temporary
    // file beside it, renamed over it only once complete: an interrupted,
    // oversized or redirected-nowhere download leaves no partial file and
    // never replaces a good one. The data is the number of bytes written; an
    // error answer is decoded as usual; a 3xx that is not followed fails.
    static QCoro::Task<APIResponse<qint64>> download(QString path, QString filePath,
                                                     DownloadProgress progress = {});

    // A GET whose 2xx body goes to `target` as it arrives, with the limits of
    // a download (the file downloads above and the build's full log). The
    // data is the number of bytes the target took; an error answer is decoded
    // as usual; a 3xx that is not followed fails.
    static QCoro::Task<APIResponse<qint64>> stream(QString path, BodyTarget target);

    static QCoro::Task<APIResponse<QJsonValue>> post(QString path, QJsonObject body = {},
                                                     bool authenticated = true,
                                                     BodyLogging logging = BodyLogging::logged,
                                                     AnswerWait wait = AnswerWait::prompt);

    static QCoro::Task<APIResponse<QJsonValue>> deleteRequest(QString path);

    // A multipart form POST: a "fields" part with all fields as JSON, then each
    // field again as a plain part, then the files, streamed from disk. A refusal's
    // detail is the reason phrase (else the body's "detail", else "HTTP " and
    // the status code).
    static QCoro::Task<APIResponse<QJsonValue>> multiPartRequest(QString path,
                                                                 QList<MultipartFile> files,
                                                                 Fields fields,
                                                                 UploadProgress progress = {});
};
