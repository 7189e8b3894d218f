/*
 * Sends the key requests and turns each answer into a typed APIResponse. A failed request is
 * passed on with its error; an answer that arrives in the wrong shape is logged and becomes a
 * failure with the default error. Callers therefore need only check hasError before they read
 * data.
 */
#include "profile/services/profile_services.h"

#include "commons/http/api_request.h"
#include "commons/http/path_segment.h"
#include "profile/models/api_key_answers.h"
#include "profile/profile_logging.h"

QCoro::Task<APIResponse<QStringList>> ProfileServices::fetchApiKeys()
{
    const auto response = co_await APIRequest::get(QStringLiteral("api/v1/apikeys/"));
    if (response.hasError)
        co_return APIResponse<QStringList>::from(response);
    std::optional<QStringList> keys = ApiKeyAnswers::keyList(*response.data);
    if (!keys) {
        qCWarning(lcProfile) << "the API key list is not a list of texts";
        co_return APIResponse<QStringList>::failure(APIErrors::defaultError);
    }
    co_return APIResponse<QStringList>::success(std::move(*keys));
}

QCoro::Task<APIResponse<QString>> ProfileServices::createApiKey()
{
    const auto response = co_await APIRequest::post(QStringLiteral("api/v1/apikeys/new"), {}, true,
                                                    APIRequest::BodyLogging::secret);
    if (response.hasError)
        co_return APIResponse<QString>::from(response);
    std::optional<QString> key = ApiKeyAnswers::generatedKey(*response.data);
    if (!key) {
        // The message names the problem but quotes nothing of the answer, which may hold a key.
        qCWarning(lcProfile) << "the API key creation answered without a usable key";
        co_return APIResponse<QString>::failure(APIErrors::defaultError);
    }
    co_return APIResponse<QString>::success(std::move(*key));
}

// The key is taken by value because the coroutine can outlive the caller's string. Success depends
// on the request alone; the body of the answer is not looked at.
QCoro::Task<APIResponse<bool>> ProfileServices::deleteApiKey(QString key)
{
    const QString path = QStringLiteral("api/v1/apikeys/") + pathSegment(key);
    const auto response = co_await APIRequest::deleteRequest(path);
    if (response.hasError)
        co_return APIResponse<bool>::from(response);
    co_return APIResponse<bool>::success(true);
}
