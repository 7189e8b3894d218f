#pragma once

#include "commons/forms/choice_question.h"

#include <QObject>
#include <optional>

// The selection state of one question: the chosen choice (none at first) and
// whether the last submit found it answered.
class MultipleChoicesQuestionController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<Choice> selectedAnswer() const { return selectedAnswer_; }
    bool isValid() const { return isValid_; }

    void select(const Choice& choice);
    void setValid(bool valid);

signals:
    void changed();

private:
    std::optional<Choice> selectedAnswer_;
    bool isValid_ = true;
};
