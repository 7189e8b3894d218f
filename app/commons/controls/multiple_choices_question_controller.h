#pragma once

#include "user/models/question.h"

#include <QObject>
#include <optional>

// The selection state of one question: the chosen answer (none at first) and
// whether the last submit found it answered.
class MultipleChoicesQuestionController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<Answer> selectedAnswer() const { return selectedAnswer_; }
    bool isValid() const { return isValid_; }

    void select(const Answer& answer);
    void setValid(bool valid);

signals:
    void changed();

private:
    std::optional<Answer> selectedAnswer_;
    bool isValid_ = true;
};
