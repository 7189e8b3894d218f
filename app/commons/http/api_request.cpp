#include "commons/http/api_request.h"

#include "commons/http/access_renewal.h"
#include "commons/http/access_token.h"
#include "commons/http/answer_body.h"
#include "commons/http/http_limits.h"
#include "commons/http/redirect_policy.h"
#include "commons/http/repeat_policy.h"
#include "commons/http/reply_deadline.h"
#include "commons/http/response_decoder.h"
#include "commons/http/send_once_file.h"
#include "commons/http/service_busy_notice.h"
#include "commons/http/user_agent.h"
#include "commons/utils/background.h"
#include "locator.h"
#include "platform/platform_name.h"
#include "settings.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QCoroTimer>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcHttp, "quorix.http")

namespace {

using ResponseDecoder::Failure;

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        reply->disconnect();
        reply->deleteLater();
    }
};
using ReplyPointer = std::unique_ptr<QNetworkReply, ReplyDeleter>;

QNetworkAccessManager& network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

template <class T> APIResponse<T> failed(const Failure& failure)
{
    qCWarning(lcHttp).noquote() << "ERROR :" << toString(failure.kind) << failure.reason;
    return APIResponse<T>::failure(failure.kind);
}

std::variant<QUrl, Failure> addressOf(const QString& path)
{
    const QUrl url(settings().api + QLatin1Char('/') + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return Failure{APIErrors::formatError, QStringLiteral("malformed address ") + path};
    return url;
}

// The request with its headers; fails when it must be authenticated and no
// token is registered.
std::variant<QNetworkRequest, Failure> makeRequest(const QUrl& url, bool authenticated,
                                                   bool isMultipartRequest)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (!isMultipartRequest) {
        request.setRawHeader("accept-charset", "utf-8");
        request.setRawHeader("accept", "application/json");
        request.setRawHeader("content-type", "application/json");
    }
    if (authenticated) {
        if (!locator().isRegistered<AccessToken>())
            return Failure{APIErrors::defaultError, QStringLiteral("no token registered")};
        request.setRawHeader("Authorization",
                             "JWT " + locator().get<AccessToken>()->value().toUtf8());
    }
    request.setRawHeader("Platform", platformName().toUtf8());
    request.setRawHeader("User-Agent", userAgent());
    // Answers may come compressed; AnswerBody decodes them on a thread of its
    // own, in bounded pieces. Naming the encodings keeps the transport from
    // inflating a body itself, on the window's thread and in one piece as it
    // arrives: the list of every build (megabytes of JSON in a few hundred KB)
    // would hold the window for a tenth of a second.
    request.setRawHeader("Accept-Encoding", "gzip, deflate, br");
    return request;
}

APIErrors kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    // The connection broke and the request could not be sent again.
    case QNetworkReply::ContentReSendError:
        return APIErrors::socketError;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return APIErrors::timeOutError;
    default:
        return APIErrors::defaultError;
    }
}

bool isSuccess(int statusCode)
{
    const int statusClass = statusCode / 100;
    return statusClass == 2 || statusClass == 3;
}

// Whether fewer bytes arrived than the answer announced. The transport does not
// always tell when the connection is lost mid-body; 204 and 304 have no body
// whatever they announce.
bool isCutShort(const QNetworkReply& reply, int statusCode, qint64 received)
{
    bool announced = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    return announced && received < length && statusCode != 204 && statusCode != 304;
}

// Whether a reply without an HTTP status failed as a connection closes that
// the other side was closing: after the request was sent and before any
// answer (HTTP/2: a stream the service never took up).
bool isUnanswered(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::RemoteHostClosedError ||
           error == QNetworkReply::ContentReSendError;
}

// Waits for the answer within the time limit and the size caps; a reply
// without an HTTP status never reached the service. A 2xx body goes to the
// target when there is one.
QCoro::Task<std::variant<HttpResponse, Failure>>
receive(ReplyPointer reply, TimeLimit limit, qint64 maxKeptBytes, const BodyTarget* target)
{
    const ReplyDeadline deadline(reply.get(), limit);
    AnswerBody body(reply.get(), maxKeptBytes, target);
    co_await qCoro(reply.get()).waitForFinished();
    co_await body.takeRest();
    if (deadline.expired())
        co_return Failure{APIErrors::timeOutError, QStringLiteral("no answer in time")};
    if (const auto cap = body.exceededCap())
        co_return Failure{APIErrors::defaultError,
                          QStringLiteral("answer larger than %1 bytes refused").arg(*cap)};
    if (body.targetFailed())
        co_return Failure{APIErrors::defaultError,
                          QStringLiteral("the answer could not be stored")};
    if (const auto encoding = body.unreadableEncoding())
        co_return Failure{APIErrors::defaultError,
                          QStringLiteral("answer in an encoding not asked for: ") +
                              QString::fromLatin1(*encoding)};
    if (body.corrupt())
        co_return Failure{APIErrors::formatError,
                          QStringLiteral("answer not in the encoding it announced")};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return Failure{kindOf(reply->error()), reply->errorString(),
                          isUnanswered(reply->error())};
    // An answer cut short (connection lost) has its status but not its whole
    // body: a failure on the way. Error statuses set an error of their own,
    // which is no such failure.
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError &&
        (error < QNetworkReply::ContentAccessDenied || isSuccess(status.toInt())))
        co_return Failure{kindOf(error), reply->errorString()};
    if (status.toInt() < 100 || status.toInt() > 599)
        co_return Failure{APIErrors::formatError,
                          QStringLiteral("not an HTTP status: ") + status.toString()};
    if (isCutShort(*reply, status.toInt(), body.received()))
        co_return Failure{APIErrors::socketError,
                          QStringLiteral("answer cut short at %1 bytes").arg(body.received())};
    if (body.endsEarly())
        co_return Failure{APIErrors::formatError,
                          QStringLiteral("compressed answer ends before its end")};
    co_return HttpResponse{status.toInt(),
                           reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                           reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                           body.takeKept(),
                           reply->rawHeader("Location"),
                           reply->rawHeader("Retry-After")};
}

// What one call sends and how it waits for the answer.
struct Exchange {
    QByteArray method;
    QByteArray body;
    bool authenticated = true;
    TimeLimit limit = TimeLimit::wholeCall;
    qint64 maxKeptBytes = HttpLimits::maxJsonAnswerBytes;
    const BodyTarget* target = nullptr;
};

// Sends the request and waits for its answer; a GET follows redirects by the
// redirect policy, which also decides where the token goes.
QCoro::Task<std::variant<HttpResponse, Failure>> attempt(QUrl url, const Exchange& call)
{
    for (int hop = 0;; ++hop) {
        auto request =
            makeRequest(url, call.authenticated && RedirectPolicy::carriesToken(url), false);
        if (const auto* failure = std::get_if<Failure>(&request))
            co_return *failure;
        ReplyPointer reply(network().sendCustomRequest(std::get<QNetworkRequest>(request),
                                                       call.method, call.body));
        auto received =
            co_await receive(std::move(reply), call.limit, call.maxKeptBytes, call.target);
        const auto* response = std::get_if<HttpResponse>(&received);
        if (!response || call.method != "GET" ||
            !RedirectPolicy::isRedirect(response->statusCode) || response->location.isEmpty())
            co_return received;
        if (hop == HttpLimits::maxRedirects)
            co_return Failure{
                APIErrors::defaultError,
                QStringLiteral("more than %1 redirects").arg(HttpLimits::maxRedirects)};
        const auto next = RedirectPolicy::next(url, response->location);
        if (const auto* refusal = std::get_if<QString>(&next))
            co_return Failure{APIErrors::defaultError, *refusal};
        url = std::get<QUrl>(next);
        qCDebug(lcHttp) << "redirected to"
                        << url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    }
}

// Waits for a busy service before the call is sent again, shown to the user.
QCoro::Task<> waitWhileBusy(std::chrono::seconds wait, int statusCode)
{
    qCInfo(lcHttp) << "service busy, status" << statusCode << ": trying again in" << wait.count()
                   << "s";
    const ServiceBusyNotice::Wait shown(wait);
    co_await QCoro::sleepFor(wait);
}

// The call, sent again as long as the repeat policy asks for it: only a GET
// is ever repeated.
QCoro::Task<std::variant<HttpResponse, Failure>> exchange(QUrl url, const Exchange& call)
{
    RepeatPolicy policy(call.method == "GET");
    for (;;) {
        auto outcome = co_await attempt(url, call);
        const std::optional<std::chrono::seconds> wait = policy.next(outcome);
        if (!wait)
            co_return outcome;
        if (const auto* busy = std::get_if<HttpResponse>(&outcome))
            co_await waitWhileBusy(*wait, busy->statusCode);
        else
            qCInfo(lcHttp) << "connection closed before any answer: trying again";
    }
}

// An exchange whose GET, refused for its token (401), is sent once more with
// the token the session renewed for it. Only a GET is sent twice: it changes
// nothing, whatever became of the first one.
QCoro::Task<std::variant<HttpResponse, Failure>> exchangeRenewingToken(QUrl url,
                                                                       const Exchange& call)
{
    const QString sentToken = call.authenticated && locator().isRegistered<AccessToken>()
                                  ? locator().get<AccessToken>()->value()
                                  : QString();
    auto received = co_await exchange(url, call);
    const auto* response = std::get_if<HttpResponse>(&received);
    if (!response || response->statusCode != 401 || call.method != "GET" || sentToken.isEmpty() ||
        !locator().isRegistered<AccessRenewal>())
        co_return received;
    const std::shared_ptr<AccessRenewal> renewal = locator().get<AccessRenewal>();
    if (!co_await renewal->renewRefused(sentToken))
        co_return received;
    qCDebug(lcHttp) << "token renewed: sending the call again";
    co_return co_await exchange(url, call);
}

void logBody(const HttpResponse& response, APIRequest::BodyLogging logging)
{
    qCDebug(lcHttp) << "status" << response.statusCode;
    if (logging == APIRequest::BodyLogging::logged)
        qCDebug(lcHttp).noquote() << QString::fromUtf8(response.body);
}

// Where a refusal's message comes from: the body's "detail", or (multipart
// answers) the reason phrase, with the body's "detail" and then "HTTP " and the
// status code in its place when the phrase is empty (HTTP/2 has none).
enum class DetailSource { body, reasonPhrase };

QString reasonOf(const HttpResponse& response, const QJsonValue& bodyDetail)
{
    if (!response.reasonPhrase.isEmpty())
        return response.reasonPhrase;
    if (bodyDetail.isString() && !bodyDetail.toString().isEmpty())
        return bodyDetail.toString();
    return QStringLiteral("HTTP ") + QString::number(response.statusCode);
}

APIResponse<QJsonValue> decodeAnswer(const HttpResponse& response, APIRequest::BodyLogging logging,
                                     DetailSource source)
{
    logBody(response, logging);
    const auto decoded = ResponseDecoder::decodeData(response);
    if (const auto* failure = std::get_if<Failure>(&decoded))
        return failed<QJsonValue>(*failure);
    const QJsonValue& value = std::get<QJsonValue>(decoded);
    if (isSuccess(response.statusCode))
        return APIResponse<QJsonValue>::success(value);

    qCWarning(lcHttp).noquote() << "ERROR :" << response.reasonPhrase;
    const auto errors = ResponseDecoder::getErrorsDict(value);
    if (const auto* failure = std::get_if<Failure>(&errors))
        return failed<QJsonValue>(*failure);
    const QJsonValue bodyDetail = value.toObject().value(QStringLiteral("detail"));
    if (source == DetailSource::body && !bodyDetail.isUndefined() && !bodyDetail.isString())
        return failed<QJsonValue>(
            {APIErrors::defaultError, QStringLiteral("detail is not a text")});

    APIResponse<QJsonValue> refusal;
    refusal.hasError = true;
    refusal.detail =
        source == DetailSource::body ? bodyDetail.toString() : reasonOf(response, bodyDetail);
    refusal.errors = std::get<QMap<QString, QString>>(errors);
    return refusal;
}

// An HTTP answer as a result: success with the decoded body, or the service's
// refusal with its detail and field errors; either way with the status code.
APIResponse<QJsonValue> toResponse(const HttpResponse& response, APIRequest::BodyLogging logging,
                                   DetailSource source = DetailSource::body)
{
    APIResponse<QJsonValue> result = decodeAnswer(response, logging, source);
    result.statusCode = response.statusCode;
    return result;
}

// toResponse on a thread of its own, for an answer too long to decode on the
// window's thread.
QCoro::Task<APIResponse<QJsonValue>> toResponseInBackground(HttpResponse response,
                                                            APIRequest::BodyLogging logging)
{
    return runInBackground<APIResponse<QJsonValue>>(
        [response = std::move(response), logging] { return toResponse(response, logging); });
}

QCoro::Task<APIResponse<QJsonValue>> send(QString path, Exchange call,
                                          APIRequest::BodyLogging logging, bool logAddress)
{
    const auto url = addressOf(path);
    if (const auto* failure = std::get_if<Failure>(&url))
        co_return failed<QJsonValue>(*failure);
    if (logAddress)
        qCDebug(lcHttp) << std::get<QUrl>(url).toString();
    const auto received = co_await exchangeRenewingToken(std::get<QUrl>(url), call);
    if (const auto* failure = std::get_if<Failure>(&received))
        co_return failed<QJsonValue>(*failure);
    const HttpResponse& response = std::get<HttpResponse>(received);
    if (response.body.size() <= HttpLimits::maxInlineDecodeBytes)
        co_return toResponse(response, logging);
    co_return co_await toResponseInBackground(response, logging);
}

QByteArray quotedForHeader(const QString& text)
{
    QByteArray encoded = text.toUtf8();
    encoded.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "").replace('\n', "");
    return '"' + encoded + '"';
}

void appendField(QHttpMultiPart& form, const QString& name, const QByteArray& value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedForHeader(name));
    part.setBody(value);
    form.append(part);
}

// A value as compact JSON text; scalars included.
QByteArray compactJson(const QJsonValue& value)
{
    const QByteArray inArray = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return inArray.mid(1, inArray.size() - 2);
}

// The fields as one compact JSON object whose members keep the fields' order
// (a QJsonObject would sort them by name).
QByteArray compactJsonInOrder(const APIRequest::Fields& fields)
{
    QByteArray text = "{";
    for (const auto& [name, value] : fields) {
        if (text.size() > 1)
            text += ',';
        text += compactJson(name) + ':' + compactJson(value);
    }
    return text + '}';
}

// Builds the form; fails when a file cannot be opened.
std::variant<QHttpMultiPart*, Failure> makeForm(const QList<MultipartFile>& files,
                                                const APIRequest::Fields& fields)
{
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    appendField(*form, QStringLiteral("fields"), compactJsonInOrder(fields));
    for (const auto& [name, value] : fields)
        appendField(*form, name, ResponseDecoder::textForm(value).toUtf8());

    for (const MultipartFile& file : files) {
        auto* device = new SendOnceFile(file.filePath, form.get());
        if (!device->open(QIODevice::ReadOnly))
            return Failure{APIErrors::defaultError,
                           QStringLiteral("cannot read the file to upload: ") +
                               device->errorString()};
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=" + quotedForHeader(file.field) +
                              "; filename=" + quotedForHeader(file.fileName));
        part.setRawHeader("Content-Type", "application/octet-stream");
        part.setBodyDevice(device);
        form->append(part);
    }
    return form.release();
}

} // namespace

QCoro::Task<APIResponse<QJsonValue>> APIRequest::get(QString path, BodyLogging logging)
{
    return send(std::move(path), {"GET"}, logging, true);
}

QCoro::Task<APIResponse<qint64>> APIRequest::download(QString path, QString filePath,
                                                      DownloadProgress progress)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        co_return failed<qint64>({APIErrors::defaultError, QStringLiteral("cannot write ") +
                                                               filePath + QStringLiteral(": ") +
                                                               file.errorString()});
    qint64 written = 0;
    const BodyTarget target{[&file, &written, &progress](QByteArrayView bytes) {
                                if (file.write(bytes.data(), bytes.size()) != bytes.size())
                                    return false;
                                written += bytes.size();
                                if (progress)
                                    progress(written);
                                return true;
                            },
                            HttpLimits::maxDownloadBytes};
    const APIResponse<qint64> response = co_await stream(std::move(path), target);
    if (response.hasError) {
        file.cancelWriting();
        co_return response;
    }
    if (!file.commit())
        co_return failed<qint64>({APIErrors::defaultError, QStringLiteral("cannot write ") +
                                                               filePath + QStringLiteral(": ") +
                                                               file.errorString()});
    co_return response;
}

QCoro::Task<APIResponse<qint64>> APIRequest::stream(QString path, BodyTarget target)
{
    const auto url = addressOf(path);
    if (const auto* failure = std::get_if<Failure>(&url))
        co_return failed<qint64>(*failure);
    qCDebug(lcHttp) << std::get<QUrl>(url).toString();
    qint64 taken = 0;
    const BodyTarget counted{[&target, &taken](QByteArrayView bytes) {
                                 if (!target.write(bytes))
                                     return false;
                                 taken += bytes.size();
                                 return true;
                             },
                             target.maxBytes};
    // Named before awaiting: a temporary in the co_await would be destroyed twice.
    const Exchange call{"GET",   {}, true, TimeLimit::slowAnswer, HttpLimits::maxJsonAnswerBytes,
                        &counted};
    const auto received = co_await exchangeRenewingToken(std::get<QUrl>(url), call);
    if (const auto* failure = std::get_if<Failure>(&received))
        co_return failed<qint64>(*failure);
    const HttpResponse& response = std::get<HttpResponse>(received);
    if (response.statusCode / 100 == 3)
        co_return failed<qint64>(
            {APIErrors::defaultError,
             QStringLiteral("answered %1 without a redirect to follow").arg(response.statusCode)});
    if (!isSuccess(response.statusCode))
        co_return APIResponse<qint64>::from(toResponse(response, BodyLogging::logged));
    auto success = APIResponse<qint64>::success(taken);
    success.statusCode = response.statusCode;
    co_return success;
}

QCoro::Task<APIResponse<QJsonValue>> APIRequest::post(QString path, QJsonObject body,
                                                      bool authenticated, BodyLogging logging,
                                                      AnswerWait wait)
{
    const TimeLimit limit = wait == AnswerWait::slow ? TimeLimit::slowAnswer : TimeLimit::wholeCall;
    return send(std::move(path),
                {"POST", QJsonDocument(body).toJson(QJsonDocument::Compact), authenticated, limit},
                logging, true);
}

QCoro::Task<APIResponse<QJsonValue>> APIRequest::deleteRequest(QString path)
{
    return send(std::move(path), {"DELETE", QByteArrayLiteral("{}")}, BodyLogging::logged, false);
}

QCoro::Task<APIResponse<QJsonValue>> APIRequest::multiPartRequest(QString path,
                                                                  QList<MultipartFile> files,
                                                                  Fields fields,
                                                                  UploadProgress progress)
{
    const auto url = addressOf(path);
    if (const auto* failure = std::get_if<Failure>(&url))
        co_return failed<QJsonValue>(*failure);
    const auto request = makeRequest(std::get<QUrl>(url), true, true);
    if (const auto* failure = std::get_if<Failure>(&request))
        co_return failed<QJsonValue>(*failure);
    const auto form = makeForm(files, fields);
    if (const auto* failure = std::get_if<Failure>(&form))
        co_return failed<QJsonValue>(*failure);

    QHttpMultiPart* multiPart = std::get<QHttpMultiPart*>(form);
    if (progress.cancel && progress.cancel->isCancelled()) {
        delete multiPart;
        co_return failed<QJsonValue>({APIErrors::defaultError, QStringLiteral("upload cancelled")});
    }
    ReplyPointer reply(network().post(std::get<QNetworkRequest>(request), multiPart));
    multiPart->setParent(reply.get());
    if (progress.receiver && progress.report)
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, progress.receiver.data(),
                         progress.report);
    if (progress.cancel)
        QObject::connect(progress.cancel.data(), &TransferCancel::cancelled, reply.get(),
                         &QNetworkReply::abort);
    const auto received = co_await receive(std::move(reply), TimeLimit::upload,
                                           HttpLimits::maxJsonAnswerBytes, nullptr);
    if (const auto* failure = std::get_if<Failure>(&received))
        co_return failed<QJsonValue>(*failure);
    const HttpResponse& response = std::get<HttpResponse>(received);
    co_return toResponse(response, BodyLogging::logged, DetailSource::reasonPhrase);
}
