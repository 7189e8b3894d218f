/*
 * Keeps one question's answer and validity; both setters emit changed() even for an unchanged
 * value.
 */
#include "commons/controls/multiple_choices_question_controller.h"

void MultipleChoicesQuestionController::select(const Answer& answer)
{
    selectedAnswer_ = answer;
    emit changed();
}

void MultipleChoicesQuestionController::setValid(bool valid)
{
    isValid_ = valid;
    emit changed();
}
