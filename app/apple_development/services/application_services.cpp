/*
 * Turns application operations into HTTP calls under one base path and maps the answers to typed
 * responses. Creating and importing share one request that differs in a single flag. Service
 * errors pass through to the caller unchanged in kind, and the build number gets its own check,
 * since JSON does not tell integers from other numbers.
 */
#include "apple_development/services/application_services.h"

#include "apple_development/services/apple_logging.h"
#include "commons/http/api_request.h"
#include "commons/http/path_segment.h"
#include "commons/http/record_list.h"

#include <cmath>
#include <limits>

namespace {

const QString listPath = QStringLiteral("api/v1/applications/");

// Both public registration calls end here; appleCreate is true for creating and false for
// importing, and the rest of the body is identical.
QCoro::Task<APIResponse<bool>> registerApplication(QString bundleId, QString accountKey,
                                                   QString name, bool appleCreate)
{
    const QJsonObject body{{QStringLiteral("name"), name},
                           {QStringLiteral("bundle_id"), bundleId},
                           {QStringLiteral("account"), accountKey},
                           {QStringLiteral("apple_create"), appleCreate}};
    const auto response = co_await APIRequest::post(listPath, body);
    if (response.hasError)
        co_return APIResponse<bool>::from(response);
    // True stands for acceptance by the service; the created record in the answer, if there is
    // one, is not read.
    co_return APIResponse<bool>::success(true);
}

} // namespace

QCoro::Task<APIResponse<QList<Application>>> ApplicationServices::getApplicationList()
{
    const auto response = co_await APIRequest::get(listPath);
    co_return co_await readRecordListInBackground<Application>(response, lcApple, "applications");
}

QCoro::Task<APIResponse<bool>>
ApplicationServices::createApplication(QString bundleId, QString accountKey, QString name)
{
    // Not a coroutine itself: it returns the task of the shared helper, which owns the moved
    // strings for as long as the request runs.
    return registerApplication(std::move(bundleId), std::move(accountKey), std::move(name), true);
}

QCoro::Task<APIResponse<bool>>
ApplicationServices::importApplication(QString bundleId, QString accountKey, QString name)
{
    return registerApplication(std::move(bundleId), std::move(accountKey), std::move(name), false);
}

QCoro::Task<APIResponse<bool>> ApplicationServices::applicationDelete(QString key)
{
    const auto response =
        co_await APIRequest::deleteRequest(listPath + pathSegment(key) + QLatin1Char('/'));
    if (response.hasError)
        co_return APIResponse<bool>::from(response);
    co_return APIResponse<bool>::success(true);
}

QCoro::Task<APIResponse<std::optional<int>>>
ApplicationServices::getApplicationBuildNumber(QString key)
{
    using Result = APIResponse<std::optional<int>>;
    const auto response =
        co_await APIRequest::get(listPath + pathSegment(key) + QStringLiteral("/buildnumber"));
    if (response.hasError)
        co_return Result::from(response);
    // Valid only after the error check above. The reference stays good because the response lives
    // in this coroutine's frame.
    const QJsonValue& value = *response.data;
    // Null is a proper answer meaning no build yet, so it has to be told apart before the number
    // test, which would reject it.
    if (value.isNull())
        co_return Result::success(std::nullopt);
    // Yields 0 for a value that is not a number, which is why the type is tested as well;
    // otherwise a text would pass as build 0.
    const double number = value.toDouble();
    // 42 passes. 42.5 fails because truncation gives 42, the text "42" fails the type test, and
    // 3000000000 fails because it exceeds the largest 32-bit int, 2147483647.
    const bool isInteger = value.isDouble() && std::trunc(number) == number &&
                           number >= std::numeric_limits<int>::min() &&
                           number <= std::numeric_limits<int>::max();
    if (!isInteger) {
        qCWarning(lcApple) << "the build number answer is not an integer";
        co_return Result::failure(APIErrors::formatError);
    }
    // Converting a double outside the range of int is undefined, so this cast relies on the bounds
    // checked above.
    co_return Result::success(static_cast<int>(number));
}
