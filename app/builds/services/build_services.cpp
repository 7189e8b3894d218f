/*
 * Wraps the service's build endpoints and turns their answers into typed results or errors.
 * Answers that describe one build go through the same check, which the builds list also applies to
 * its records. Two methods work differently: the full log is decoded piece by piece straight into
 * a BuildLog while it downloads, and the live events come from a BuildEventStream that calls back
 * here for a new request at every redirect.
 */
#include "builds/services/build_services.h"

#include "builds/builds_log.h"
#include "builds/models/full_log_decoder.h"
#include "commons/http/answer_body.h"
#include "commons/http/api_request.h"
#include "commons/http/http_limits.h"
#include "commons/http/path_segment.h"
#include "commons/http/record_list.h"
#include "commons/http/redirect_policy.h"
#include "commons/http/user_agent.h"
#include "locator.h"
#include "settings.h"
#include "user/models/token_model.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <limits>
#include <memory>

namespace {

// `rest` follows the slash after the key, so key ab with "stop/" gives "api/v1/builds/ab/stop/"
// and without it "api/v1/builds/ab/".
QString buildPath(const QString& key, const QString& rest = {})
{
    return QStringLiteral("api/v1/builds/") + pathSegment(key) + QLatin1Char('/') + rest;
}

// A build as the service describes it; one without a key cannot be addressed,
// so it is malformed.
std::optional<Build> readBuild(const QJsonValue& json)
{
    std::optional<Build> build = Build::fromJson(json);
    if (!build || build->key.value_or(QString()).isEmpty())
        return std::nullopt;
    return build;
}

// `what` only names the request in the log; the caller gets the response's own error, or a format
// error for a malformed build.
APIResponse<Build> buildFrom(const APIResponse<QJsonValue>& response, const char* what)
{
    if (response.hasError)
        return APIResponse<Build>::from(response);
    std::optional<Build> build = readBuild(*response.data);
    if (!build) {
        qCWarning(lcBuilds) << "Malformed build in the answer to" << what;
        return APIResponse<Build>::failure(APIErrors::formatError);
    }
    return APIResponse<Build>::success(std::move(*build));
}

// Event streams have a connection pool of their own, without time-outs.
QNetworkAccessManager& streamNetwork()
{
    static QPointer<QNetworkAccessManager> manager;
    // The manager belongs to the application object and goes with it; the QPointer then reads null
    // instead of dangling.
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        manager->setTransferTimeout(0);
    }
    return *manager;
}

} // namespace

QCoro::Task<APIResponse<QList<Build>>> BuildServices::getBuilds()
{
    const APIResponse<QJsonValue> response =
        co_await APIRequest::get(QStringLiteral("api/v1/builds/?all=true"));
    co_return co_await readRecordListInBackground<Build>(response, lcBuilds, "builds", readBuild);
}

QCoro::Task<APIResponse<Build>> BuildServices::fetchBuild(QString key)
{
    const APIResponse<QJsonValue> response = co_await APIRequest::get(buildPath(key));
    co_return buildFrom(response, "a build fetch");
}

QCoro::Task<APIResponse<Build>> BuildServices::buildStop(QString key)
{
    const APIResponse<QJsonValue> response =
        co_await APIRequest::post(buildPath(key, QStringLiteral("stop/")), {}, true,
                                  APIRequest::BodyLogging::logged, APIRequest::AnswerWait::slow);
    co_return buildFrom(response, "a stop");
}

QCoro::Task<APIResponse<QString>> BuildServices::getIPA(QString key)
{
    const APIResponse<QJsonValue> response =
        co_await APIRequest::get(buildPath(key, QStringLiteral("ipa/")));
    if (response.hasError)
        co_return APIResponse<QString>::from(response);
    const QJsonValue url = response.data->toObject().value(QStringLiteral("url"));
    APIResponse<QString> result;
    // An answer without a text url is not an error here: the result comes back with no data, which
    // the caller has to test.
    if (url.isString())
        result.data = url.toString();
    co_return result;
}

QCoro::Task<APIResponse<BuildServices::FullLogEnd>>
BuildServices::getLogs(QString key, QPointer<BuildLog> log, FullLogProgress progress)
{
    struct Reading {
        FullLogDecoder decoder;
        qint64 received = 0;
        bool cut = false;
    };
    // Shared by this coroutine and the sink below: the sink fills it during the download, and the
    // coroutine reads the final state once the stream is over.
    auto reading = std::make_shared<Reading>();
    if (log)
        log->clear();
    const BodyTarget target{
        [reading, log, progress](QByteArrayView bytes) {
            // Clips to what is left of the cap: with 10 bytes of room and 100 arriving, 10 are
            // decoded, `cut` is set and the false returned at the end asks for the download to
            // stop.
            const qint64 room = HttpLimits::maxDownloadBytes - reading->received;
            if (bytes.size() > room) {
                bytes = bytes.first(room);
                reading->cut = true;
            }
            // The log may be destroyed during the download, hence the test on each call.
            // `progress` is told the count including these bytes and can stop the download by
            // returning false.
            if (!log || (progress && !progress(reading->received + bytes.size())))
                return false;
            // In pieces far smaller than a block of the log, so that little of a block stays
            // unused.
            constexpr qsizetype pieceBytes = 32 * 1024;
            const auto malformed = [&reading] {
                return reading->decoder.state() == JsonStringDecoder::State::malformed;
            };
            for (qsizetype at = 0; at < bytes.size() && !malformed(); at += pieceBytes) {
                const QByteArrayView piece =
                    bytes.sliced(at, std::min(pieceBytes, bytes.size() - at));
                // Room is reserved before decoding, when the decoded size is not yet known; the
                // commit then takes just the count that `decode` returns.
                char* out = log->appendSpace(piece.size() + FullLogDecoder::extraOutputBytes);
                log->commitAppended(reading->decoder.decode(piece, out));
            }
            reading->received += bytes.size();
            return !reading->cut && !malformed();
        },
        std::numeric_limits<qint64>::max()};
    const APIResponse<qint64> response =
        co_await APIRequest::stream(buildPath(key, QStringLiteral("logs/")), target);
    if (!log)
        co_return APIResponse<FullLogEnd>::failure(APIErrors::defaultError);
    const auto finish = [&log, &reading] {
        char* out = log->appendSpace(1);
        log->commitAppended(reading->decoder.finish(out));
    };
    // Tested before the response's error, so that a stop made by the sink itself counts as a cut
    // log whatever the response says.
    if (reading->cut) {
        qCWarning(lcBuilds) << "The full log is larger than" << HttpLimits::maxDownloadBytes
                            << "bytes: cut";
        finish();
        co_return APIResponse<FullLogEnd>::success(FullLogEnd::cut);
    }
    const bool malformed = reading->decoder.state() == JsonStringDecoder::State::malformed;
    // Malformed text also makes the sink stop the stream, so it passes this branch and is reported
    // as a format error below.
    if (response.hasError && !malformed)
        co_return APIResponse<FullLogEnd>::from(response);
    // An answer that ends inside the text fails too, though `finish` is not run and what was
    // already decoded stays in the log.
    if (reading->decoder.state() != JsonStringDecoder::State::complete) {
        qCWarning(lcBuilds) << "The full log is not one text";
        co_return APIResponse<FullLogEnd>::failure(APIErrors::formatError);
    }
    finish();
    co_return APIResponse<FullLogEnd>::success(FullLogEnd::complete);
}

// The stream calls the lambda for the first address and again for each redirect, so the headers
// and the token are decided per address.
BuildEventStream* BuildServices::buildSSEClient(const QString& key, QObject* parent)
{
    const QUrl url(settings().api + QStringLiteral("/events/builds/") + pathSegment(key) +
                   QStringLiteral("/logs"));
    return new BuildEventStream(
        url,
        [](const QUrl& address) {
            QNetworkRequest request(address);
            request.setRawHeader("accept", "text/event-stream");
            request.setRawHeader("cache-control", "no-cache");
            // Events are read as they come: a compressor would hold them back.
            request.setRawHeader("Accept-Encoding", "identity");
            request.setRawHeader("User-Agent", userAgent());
            // A redirect can lead to another host, so the token goes only to addresses the policy
            // accepts.
            if (RedirectPolicy::carriesToken(address)) {
                const QString token = locator().isRegistered<TokenModel>()
                                          ? locator().get<TokenModel>()->token
                                          : QString();
                request.setRawHeader("Authorization", "JWT " + token.toUtf8());
            }
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                 QNetworkRequest::AlwaysNetwork);
            // Qt must not follow redirects itself: BuildEventStream does, with its own count and
            // policy check.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::ManualRedirectPolicy);
            QNetworkReply* reply = streamNetwork().get(request);
            // Once 4 MiB lie unread, Qt stops taking more from the network, so a backlog does not
            // fill memory; that is 16 of the stream's 256 KiB slices.
            reply->setReadBufferSize(4 * 1024 * 1024);
            return reply;
        },
        parent);
}

QCoro::Task<APIResponse<QStringList>> BuildServices::getFlutterVersionList()
{
    const APIResponse<QJsonValue> response =
        co_await APIRequest::get(QStringLiteral("api/v1/flutter-versions/"));
    APIResponse<QStringList> result = APIResponse<QStringList>::from(response);
    if (response.hasError)
        co_return result;
    const QJsonObject object = response.data->toObject();
    const QJsonValue stable = object.value(QStringLiteral("stable"));
    const QJsonValue beta = object.value(QStringLiteral("beta"));
    // Both lists are required; with either one missing, no versions are collected.
    if (!stable.isArray() || !beta.isArray())
        co_return result;
    QStringList versions;
    // Stable versions come first, and entries that are not texts are skipped: stable ["3.1", 7]
    // and beta ["3.2"] give 3.1, 3.2.
    for (const QJsonValue& list : {stable, beta}) {
        for (const QJsonValue& version : list.toArray()) {
            if (version.isString())
                versions.append(version.toString());
        }
    }
    result.data = versions;
    co_return result;
}

QCoro::Task<APIResponse<Build>> BuildServices::buildStart(QString archivePath,
                                                          APIRequest::Fields fields,
                                                          APIRequest::UploadProgress progress)
{
    const QList<MultipartFile> files{
        {QStringLiteral("source"), QStringLiteral(".app.zip"), archivePath}};
    const APIResponse<QJsonValue> response = co_await APIRequest::multiPartRequest(
        QStringLiteral("api/v1/builds/"), files, std::move(fields), std::move(progress));
    // A successful result has a key, since `buildFrom` turns down a build without one; the caller
    // can go on to address the new build.
    co_return buildFrom(response, "a start");
}
