/*
 * Turns the account endpoints into typed results. Each call awaits the request layer, passes a
 * failed response on with the result type changed, and converts the JSON of a good one into
 * models. A good response whose JSON has the wrong shape is logged and becomes the default error,
 * so callers have just one failure path to handle. Tokens come from TokenManager and are returned
 * without being stored here.
 */
#include "user/services/user_service.h"

#include "commons/http/api_request.h"
#include "user/services/token_manager.h"

#include <QJsonArray>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUser, "quorix.user")

QCoro::Task<APIResponse<TokenModel>> UserService::login(QString email, QString password)
{
    // This function is no coroutine: it hands on the task of generateNewToken, so the strings can
    // be moved.
    return TokenManager::generateNewToken(std::move(email), std::move(password));
}

QCoro::Task<APIResponse<TokenModel>> UserService::registerUser(QString email, QString password,
                                                               QString username)
{
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("username"), username},
                           {QStringLiteral("password"), password}};
    const auto registered = co_await APIRequest::post(QStringLiteral("api/v1/register/"), body,
                                                      false, APIRequest::BodyLogging::logged);
    if (registered.hasError)
        co_return APIResponse<TokenModel>::from(registered);
    // The answer to the registration is checked for errors but not read for a token, so a second
    // request signs in with the same credentials. If that one fails, its error is returned
    // although the registration was already accepted.
    co_return co_await TokenManager::generateNewToken(email, password);
}

QCoro::Task<APIResponse<User>> UserService::getCurrentUser()
{
    const auto response = co_await APIRequest::get(QStringLiteral("api/v1/my-account/"));
    if (response.hasError)
        co_return APIResponse<User>::from(response);
    // The data may be dereferenced only after the hasError check above.
    if (auto user = User::fromJson(*response.data))
        co_return APIResponse<User>::success(*user);
    qCWarning(lcUser) << "api/v1/my-account/ answered with something that is not a user";
    co_return APIResponse<User>::failure(APIErrors::defaultError);
}

QCoro::Task<APIResponse<QList<Question>>> UserService::getOnboardingQuestions()
{
    const auto response = co_await APIRequest::get(QStringLiteral("api/v1/onboarding-questions/"));
    if (response.hasError)
        co_return APIResponse<QList<Question>>::from(response);
    if (!response.data->isArray()) {
        qCWarning(lcUser)
            << "api/v1/onboarding-questions/ answered with something that is not a list";
        co_return APIResponse<QList<Question>>::failure(APIErrors::defaultError);
    }
    QList<Question> questions;
    for (const QJsonValue& value : response.data->toArray()) {
        const std::optional<Question> question = Question::fromJson(value);
        // One malformed question rejects the whole list: with five questions of which the third is
        // malformed, the caller gets the default error and not the other four. An empty array is a
        // success with no questions.
        if (!question) {
            qCWarning(lcUser) << "api/v1/onboarding-questions/ answered with a malformed question";
            co_return APIResponse<QList<Question>>::failure(APIErrors::defaultError);
        }
        questions.append(*question);
    }
    co_return APIResponse<QList<Question>>::success(questions);
}

QCoro::Task<APIResponse<bool>> UserService::postOnboardingAnswers(QList<Answer> answers)
{
    // Only the ids are sent, in the order of the list: two answers make an "answers" array of two
    // ids, and the answer texts stay here.
    QJsonArray ids;
    for (const Answer& answer : answers)
        ids.append(answer.id);
    QJsonObject body;
    body.insert(QStringLiteral("answers"), ids);
    const auto response =
        co_await APIRequest::post(QStringLiteral("api/v1/onboarding-answers/"), body);
    if (response.hasError)
        co_return APIResponse<bool>::from(response);
    co_return APIResponse<bool>::success(true);
}
