/*
 * Loads the questionnaire on construction and posts the chosen answers on submit. Each loaded
 * question gets a controller that holds its selection, and onSubmit reads the answers back from
 * these controllers. Both coroutines test a QPointer after their wait, because the object may be
 * gone by then.
 */
#include "user/view_models/onboarding_form_view_model.h"

#include "locator.h"
#include "platform/notifications.h"
#include "user/services/user_service.h"

#include <QPointer>

OnboardingFormViewModel::OnboardingFormViewModel(QObject* parent)
    : QObject(parent)
{
    // The task starts at once and runs on after its handle is dropped, so the constructor does not
    // wait for it.
    fetchQuestions();
}

void OnboardingFormViewModel::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

QCoro::Task<> OnboardingFormViewModel::fetchQuestions()
{
    QPointer<OnboardingFormViewModel> self(this);
    setLoading(true);
    const auto response = co_await UserService::getOnboardingQuestions();
    if (!self)
        co_return;
    if (response.hasError)
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
    else
        questions_ = *response.data;
    // The controllers are added before setLoading emits changed, so listeners find them together
    // with the questions.
    for (int index = 0; index < questions_.size(); ++index)
        controllers_.append(new MultipleChoicesQuestionController(this));
    setLoading(false);
}

QCoro::Task<bool> OnboardingFormViewModel::onSubmit(std::function<void()> onSuccess)
{
    QPointer<OnboardingFormViewModel> self(this);
    bool complete = true;
    QList<Answer> answers;
    // The loop does not stop at the first gap: if the second and fourth of four questions are
    // unanswered, both are marked invalid and nothing is sent.
    for (MultipleChoicesQuestionController* controller : std::as_const(controllers_)) {
        const bool answered = controller->selectedAnswer().has_value();
        controller->setValid(answered);
        complete = complete && answered;
        if (answered)
            answers.append(
                Answer{controller->selectedAnswer()->id, controller->selectedAnswer()->text});
    }
    if (!complete)
        co_return false;

    const auto response = co_await UserService::postOnboardingAnswers(answers);
    if (!self)
        co_return false;
    if (response.hasError) {
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
        co_return false;
    }
    // No member is used after this call, so onSuccess may destroy the view model.
    onSuccess();
    co_return true;
}
