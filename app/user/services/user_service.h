/*
 * Stateless calls whose tasks complete with an APIResponse, so a failure arrives as a value that
 * the caller must check before reading the data.
 */
#pragma once

#include "commons/http/api_response.h"
#include "user/models/question.h"
#include "user/models/token_model.h"
#include "user/models/user.h"

#include <QCoroTask>

// The account endpoints: sign-in, sign-up, the current user, onboarding.
class UserService {
public:
    static QCoro::Task<APIResponse<TokenModel>> login(QString email, QString password);
    // Signs in right after the registration, so a success already carries a token.
    static QCoro::Task<APIResponse<TokenModel>> registerUser(QString email, QString password,
                                                             QString username);
    static QCoro::Task<APIResponse<User>> getCurrentUser();
    static QCoro::Task<APIResponse<QList<Question>>> getOnboardingQuestions();
    static QCoro::Task<APIResponse<bool>> postOnboardingAnswers(QList<Answer> answers);
};
