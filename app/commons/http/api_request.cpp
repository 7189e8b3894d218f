#include "commons/http/api_request.h"

#include "commons/http/access_token.h"
#include "commons/http/answer_size_cap.h"
#include "commons/http/http_limits.h"
#include "commons/http/response_decoder.h"
#include "locator.h"
#include "platform/platform_name.h"
#include "settings.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

Q_LOGGING_CATEGORY(lcHttp, "quorix.http")

namespace {

using ResponseDecoder::Failure;

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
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
        request.setRawHeader("Authorization", "JWT " + locator().get<AccessToken>()->value().toUtf8());
    }
    request.setRawHeader("Platform", platformName().toUtf8());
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
        return APIErrors::socketError;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return APIErrors::timeOutError;
    default:
        return APIErrors::defaultError;
    }
}

// How long a call may take: JSON calls as a whole, transfers (uploads and
// downloads) between two signs of progress.
enum class TimeLimit { wholeCall, betweenProgress };

// Aborts the reply when it runs over its time limit; `expired` tells afterwards.
class ReplyDeadline {
public:
    ReplyDeadline(QNetworkReply* reply, TimeLimit limit)
    {
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        timer->setInterval(limit == TimeLimit::wholeCall ? settings().requestTimeout
                                                         : settings().transferIdleTimeout);
        QObject::connect(timer, &QTimer::timeout, reply, [reply, expired = expired_] {
            *expired = true;
            reply->abort();
        });
        if (limit == TimeLimit::betweenProgress) {
            const auto restart = [timer] { timer->start(); };
            QObject::connect(reply, &QNetworkReply::uploadProgress, timer, restart);
            QObject::connect(reply, &QNetworkReply::downloadProgress, timer, restart);
        }
        timer->start();
    }

    bool expired() const { return *expired_; }

private:
    std::shared_ptr<bool> expired_ = std::make_shared<bool>(false);
};

bool isSuccess(int statusCode)
{
    const int statusClass = statusCode / 100;
    return statusClass == 2 || statusClass == 3;
}

// Whether fewer bytes arrived than the answer announced. The transport does not
// always tell when the connection is lost mid-body; a compressed body's length
// counts other bytes, and 204 and 304 have no body whatever they announce.
bool isCutShort(const QNetworkReply& reply, const HttpResponse& response)
{
    bool announced = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    return announced && response.body.size() < length && !reply.hasRawHeader("Content-Encoding") &&
           response.statusCode != 204 && response.statusCode != 304;
}

// Waits for the answer within the time limit and the size cap; a reply without
// an HTTP status never reached the service.
QCoro::Task<std::variant<HttpResponse, Failure>> receive(ReplyPointer reply, TimeLimit limit,
                                                         qint64 maxBytes)
{
    const ReplyDeadline deadline(reply.get(), limit);
    const AnswerSizeCap cap(reply.get(), maxBytes);
    co_await qCoro(reply.get()).waitForFinished();
    if (deadline.expired())
        co_return Failure{APIErrors::timeOutError, QStringLiteral("no answer in time")};
    if (cap.exceeded())
        co_return Failure{APIErrors::defaultError,
                          QStringLiteral("answer larger than %1 bytes refused").arg(maxBytes)};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return Failure{kindOf(reply->error()), reply->errorString()};
    // An answer cut short (connection lost, compression that does not inflate)
    // has its status but not its whole body: a failure on the way. Error
    // statuses set an error of their own, which is no such failure.
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError &&
        (error < QNetworkReply::ContentAccessDenied || isSuccess(status.toInt())))
        co_return Failure{kindOf(error), reply->errorString()};
    if (status.toInt() < 100 || status.toInt() > 599)
        co_return Failure{APIErrors::formatError,
                          QStringLiteral("not an HTTP status: ") + status.toString()};
    HttpResponse response{status.toInt(),
                          reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                          reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                          reply->readAll(), reply->rawHeader("Location")};
    if (isCutShort(*reply, response))
        co_return Failure{APIErrors::socketError,
                          QStringLiteral("answer cut short at %1 bytes").arg(response.body.size())};
    co_return response;
}

bool isRedirect(int statusCode)
{
    return statusCode == 301 || statusCode == 302 || statusCode == 303 || statusCode == 307 ||
           statusCode == 308;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto port = [](const QUrl& url) {
        return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    };
    return a.scheme() == b.scheme() && a.host() == b.host() && port(a) == port(b);
}

// Where a redirect may lead: http or https, and never from https to http.
bool isAllowedRedirect(const QUrl& from, const QUrl& to)
{
    if (to.scheme() == QLatin1String("https"))
        return true;
    return to.scheme() == QLatin1String("http") && from.scheme() == QLatin1String("http");
}

// Sends the request and waits for its answer; a GET follows redirects, and
// carries the token only to the API's own origin.
QCoro::Task<std::variant<HttpResponse, Failure>> exchange(QUrl url, QByteArray method,
                                                          QByteArray body, bool authenticated,
                                                          TimeLimit limit, qint64 maxBytes)
{
    const QUrl api(settings().api);
    for (int hop = 0;; ++hop) {
        const auto request = makeRequest(url, authenticated && sameOrigin(url, api), false);
        if (const auto* failure = std::get_if<Failure>(&request))
            co_return *failure;
        ReplyPointer reply(
            network().sendCustomRequest(std::get<QNetworkRequest>(request), method, body));
        auto received = co_await receive(std::move(reply), limit, maxBytes);
        const auto* response = std::get_if<HttpResponse>(&received);
        if (!response || method != "GET" || !isRedirect(response->statusCode) ||
            response->location.isEmpty())
            co_return received;
        if (hop == HttpLimits::maxRedirects)
            co_return Failure{
                APIErrors::defaultError,
                QStringLiteral("more than %1 redirects").arg(HttpLimits::maxRedirects)};
        const QUrl next = url.resolved(QUrl::fromEncoded(response->location));
        if (!next.isValid() || !isAllowedRedirect(url, next))
            co_return Failure{APIErrors::defaultError,
                              QStringLiteral("redirect refused to ") + next.scheme() + ':'};
        qCDebug(lcHttp) << "redirected to"
                        << next.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
        url = next;
    }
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
        return failed<QJsonValue>({APIErrors::defaultError, QStringLiteral("detail is not a text")});

    APIResponse<QJsonValue> refusal;
    refusal.hasError = true;
    refusal.detail = source == DetailSource::body ? bodyDetail.toString() : reasonOf(response, bodyDetail);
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

QCoro::Task<APIResponse<QJsonValue>> send(QString path, QByteArray method, QByteArray body,
                                          bool authenticated, APIRequest::BodyLogging logging,
                                          bool logAddress)
{
    const auto url = addressOf(path);
    if (const auto* failure = std::get_if<Failure>(&url))
        co_return failed<QJsonValue>(*failure);
    if (logAddress)
        qCDebug(lcHttp) << std::get<QUrl>(url).toString();
    const auto received = co_await exchange(std::get<QUrl>(url), method, body, authenticated,
                                            TimeLimit::wholeCall, HttpLimits::maxJsonAnswerBytes);
    if (const auto* failure = std::get_if<Failure>(&received))
        co_return failed<QJsonValue>(*failure);
    co_return toResponse(std::get<HttpResponse>(received), logging);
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
        auto* device = new QFile(file.filePath, form.get());
        if (!device->open(QIODevice::ReadOnly))
            return Failure{APIErrors::defaultError,
                           QStringLiteral("cannot read the file to upload: ") + device->errorString()};
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quotedForHeader(file.field) +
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
    return send(std::move(path), "GET", {}, true, logging, true);
}

QCoro::Task<APIResponse<HttpResponse>> APIRequest::getRaw(QString path)
{
    const auto url = addressOf(path);
    if (const auto* failure = std::get_if<Failure>(&url))
        co_return failed<HttpResponse>(*failure);
    qCDebug(lcHttp) << std::get<QUrl>(url).toString();
    const auto received = co_await exchange(std::get<QUrl>(url), "GET", {}, true,
                                            TimeLimit::betweenProgress, HttpLimits::maxDownloadBytes);
    if (const auto* failure = std::get_if<Failure>(&received))
        co_return failed<HttpResponse>(*failure);
    const HttpResponse& response = std::get<HttpResponse>(received);
    if (isSuccess(response.statusCode)) {
        auto success = APIResponse<HttpResponse>::success(response);
        success.statusCode = response.statusCode;
        co_return success;
    }
    co_return APIResponse<HttpResponse>::from(toResponse(response, BodyLogging::logged));
}

QCoro::Task<APIResponse<qint64>> APIRequest::download(QString path, QString filePath,
                                                      DownloadProgress progress)
{
    const auto url = addressOf(path);
    if (const auto* failure = std::get_if<Failure>(&url))
        co_return failed<qint64>(*failure);
    qCDebug(lcHttp) << std::get<QUrl>(url).toString();
    const auto request = makeRequest(std::get<QUrl>(url), true, false);
    if (const auto* failure = std::get_if<Failure>(&request))
        co_return failed<qint64>(*failure);

    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        co_return failed<qint64>({APIErrors::defaultError,
                                  QStringLiteral("cannot write ") + filePath + QStringLiteral(": ") +
                                      file.errorString()});
    ReplyPointer reply(network().get(std::get<QNetworkRequest>(request)));
    QByteArray errorBody;
    QNetworkReply* stream = reply.get();
    // A success body goes to the file as it arrives; an error body is kept to
    // be decoded.
    QObject::connect(stream, &QNetworkReply::readyRead, stream, [stream, &file, &errorBody] {
        const int status = stream->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (isSuccess(status))
            file.write(stream->readAll());
        else
            errorBody += stream->readAll();
    });
    if (progress)
        QObject::connect(stream, &QNetworkReply::downloadProgress, stream,
                         [progress](qint64 received, qint64 total) { progress(received, total); });
    const ReplyDeadline deadline(stream, TimeLimit::betweenProgress);
    co_await qCoro(stream).waitForFinished();

    if (deadline.expired()) {
        file.cancelWriting();
        co_return failed<qint64>({APIErrors::timeOutError, QStringLiteral("the download stalled")});
    }
    const QVariant status = stream->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || (isSuccess(status.toInt()) && stream->error() != QNetworkReply::NoError)) {
        file.cancelWriting();
        co_return failed<qint64>({kindOf(stream->error()), stream->errorString()});
    }
    HttpResponse response{status.toInt(),
                          stream->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                          stream->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                          errorBody + stream->readAll(),
                          {}};
    if (!isSuccess(response.statusCode)) {
        file.cancelWriting();
        co_return APIResponse<qint64>::from(toResponse(response, BodyLogging::logged));
    }
    file.write(response.body);
    const qint64 written = file.size();
    if (!file.commit())
        co_return failed<qint64>({APIErrors::defaultError,
                                  QStringLiteral("cannot write ") + filePath + QStringLiteral(": ") +
                                      file.errorString()});
    co_return APIResponse<qint64>::success(written);
}

QCoro::Task<APIResponse<QJsonValue>> APIRequest::post(QString path, QJsonObject body,
                                                      bool authenticated, BodyLogging logging)
{
    return send(std::move(path), "POST", QJsonDocument(body).toJson(QJsonDocument::Compact),
                authenticated, logging, true);
}

QCoro::Task<APIResponse<QJsonValue>> APIRequest::deleteRequest(QString path)
{
    return send(std::move(path), "DELETE", QByteArrayLiteral("{}"), true, BodyLogging::logged,
                false);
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
    const auto received = co_await receive(std::move(reply), TimeLimit::betweenProgress,
                                           HttpLimits::maxJsonAnswerBytes);
    if (const auto* failure = std::get_if<Failure>(&received))
        co_return failed<QJsonValue>(*failure);
    const HttpResponse& response = std::get<HttpResponse>(received);
    co_return toResponse(response, BodyLogging::logged, DetailSource::reasonPhrase);
}
