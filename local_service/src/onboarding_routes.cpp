/*
 * Serves the onboarding questionnaire and records a caller's answers to it. Both handlers
 * authenticate before anything else and stop when that fails, leaving the response as the
 * authenticator left it. Posted answers pass through the questionnaire's check, and only answers
 * without a problem reach the service state.
 */
#include "onboarding_routes.h"

#include "field_errors.h"
#include "json_body.h"

OnboardingRoutes::OnboardingRoutes(ServiceState& state, const RequestAuthenticator& authenticator)
    : state_(state)
    , authenticator_(authenticator)
{
}

void OnboardingRoutes::install(httplib::Server& server)
{
    server.Get("/api/v1/onboarding-questions/",
               [this](const auto& request, auto& response) { questions(request, response); });
    server.Post("/api/v1/onboarding-answers/",
                [this](const auto& request, auto& response) { answers(request, response); });
}

void OnboardingRoutes::questions(const httplib::Request& request, httplib::Response& response) const
{
    if (!authenticator_.authenticate(request, response))
        return;
    replyJson(response, 200, questionnaire_.toJson());
}

void OnboardingRoutes::answers(const httplib::Request& request, httplib::Response& response)
{
    const auto caller = authenticator_.authenticate(request, response);
    if (!caller)
        return;
    const auto body = readJsonObject(request, response);
    if (!body)
        return;
    OnboardingQuestionnaire::Check check = questionnaire_.check(*body);
    // A problem is reported under the key "answers" and nothing is recorded, so the caller can
    // post again.
    if (check.problem) {
        FieldErrors errors;
        errors.add("answers", *check.problem);
        errors.reply(response);
        return;
    }
    // The answer IDs are moved out of check, which must not be read after this call.
    state_.recordOnboardingAnswers(caller->account.id, std::move(check.answerIds));
    replyJson(response, 201, Json::object());
}
