#include "commons/http/api_request.h"

#include "commons/http/response_decoder.h"
#include "locator.h"
#include "platform/platform_name.h"
#include "settings.h"
#include "user/models/token_model.h"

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
    if (!isMultipartRequest) {
        request.setRawHeader("accept-charset", "utf-8");
        request.setRawHeader("accept", "application/json");
        request.setRawHeader("content-type", "application/json");
    }
    if (authenticated) {
        if (!locator().isRegistered<TokenModel>())
            return Failure{APIErrors::defaultError, QStringLiteral("no token registered")};
        request.setRawHeader("Authorization", "JWT " + locator().get<TokenModel>()->token.toUtf8());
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

// Waits for the answer; a reply without an HTTP status never reached the service.
QCoro::Task<std::variant<HttpResponse, Failure>> receive(ReplyPointer reply)
{
    co_await qCoro(reply.get()).waitForFinished();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return Failure{kindOf(reply->error()), reply->errorString()};
    co_return HttpResponse{
        status.toInt(),
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
        reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
        reply->readAll()};
}

void logBody(const HttpResponse& response, APIRequest::BodyLogging logging)
{
    qCDebug(lcHttp) << "status" << response.statusCode;
    if (logging == APIRequest::BodyLogging::logged)
        qCDebug(lcHttp).noquote() << QString::fromUtf8(response.body);
}

bool isSuccess(int statusCode)
{
    const int statusClass = statusCode / 100;
    return statusClass == 2 || statusClass == 3;
}

// An HTTP answer as a result: success with the decoded body, or the service's
// refusal with its detail and field errors. `detail` replaces the body's own
// "detail" when given (multipart answers carry the reason phrase instead).
APIResponse<QJsonValue> toResponse(const HttpResponse& response, APIRequest::BodyLogging logging,
                                   std::optional<QString> detail = std::nullopt)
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
    if (!detail && !bodyDetail.isUndefined() && !bodyDetail.isString())
        return failed<QJsonValue>({APIErrors::defaultError, QStringLiteral("detail is not a text")});

    APIResponse<QJsonValue> refusal;
    refusal.hasError = true;
    refusal.detail = detail.value_or(bodyDetail.toString());
    refusal.errors = std::get<QMap<QString, QString>>(errors);
    return refusal;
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
    const auto request = makeRequest(std::get<QUrl>(url), authenticated, false);
    if (const auto* failure = std::get_if<Failure>(&request))
        co_return failed<QJsonValue>(*failure);

    ReplyPointer reply(
        network().sendCustomRequest(std::get<QNetworkRequest>(request), method, body));
    const auto received = co_await receive(std::move(reply));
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
    const auto request = makeRequest(std::get<QUrl>(url), true, false);
    if (const auto* failure = std::get_if<Failure>(&request))
        co_return failed<HttpResponse>(*failure);

    ReplyPointer reply(network().get(std::get<QNetworkRequest>(request)));
    const auto received = co_await receive(std::move(reply));
    if (const auto* failure = std::get_if<Failure>(&received))
        co_return failed<HttpResponse>(*failure);
    const HttpResponse& response = std::get<HttpResponse>(received);
    if (isSuccess(response.statusCode))
        co_return APIResponse<HttpResponse>::success(response);
    co_return APIResponse<HttpResponse>::from(toResponse(response, BodyLogging::logged));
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
    ReplyPointer reply(network().post(std::get<QNetworkRequest>(request), multiPart));
    multiPart->setParent(reply.get());
    if (progress)
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(),
                         [progress](qint64 sent, qint64 total) { progress(sent, total); });
    const auto received = co_await receive(std::move(reply));
    if (const auto* failure = std::get_if<Failure>(&received))
        co_return failed<QJsonValue>(*failure);
    const HttpResponse& response = std::get<HttpResponse>(received);
    co_return toResponse(response, BodyLogging::logged, isSuccess(response.statusCode)
                                                            ? std::nullopt
                                                            : std::optional(response.reasonPhrase));
}
