/*
 * Both setters store their value and emit changed() even when nothing differs.
 */
#include "commons/forms/multiple_choices_question_controller.h"

void MultipleChoicesQuestionController::select(const Choice& choice)
{
    selectedAnswer_ = choice;
    emit changed();
}

void MultipleChoicesQuestionController::setValid(bool valid)
{
    isValid_ = valid;
    emit changed();
}
