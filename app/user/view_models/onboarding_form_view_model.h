#pragma once

#include "commons/forms/multiple_choices_question_controller.h"
#include "user/models/question.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

// State of the onboarding questionnaire: the questions, one selection state per
// question, and the busy flag. Creating it starts loading the questions.
class OnboardingFormViewModel : public QObject {
    Q_OBJECT
public:
    explicit OnboardingFormViewModel(QObject* parent = nullptr);

    const QList<Question>& questions() const { return questions_; }
    const QList<MultipleChoicesQuestionController*>& multipleChoicesControllers() const
    {
        return controllers_;
    }
    bool loading() const { return loading_; }

    QCoro::Task<> fetchQuestions();
    // Completes with true when the answers were accepted and onSuccess ran.
    QCoro::Task<bool> onSubmit(std::function<void()> onSuccess);

signals:
    void changed();

private:
    void setLoading(bool loading);

    QList<Question> questions_;
    QList<MultipleChoicesQuestionController*> controllers_;
    bool loading_ = false;
};
