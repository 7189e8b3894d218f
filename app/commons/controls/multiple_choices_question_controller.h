#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// One answer of a multiple-choice question, as the service numbers it.
struct ChoiceAnswer {
    int id = 0;
    QString answer;

    bool operator==(const ChoiceAnswer&) const = default;
};

// A question and its answers, in the service's order.
struct ChoiceQuestion {
    QString question;
    QList<ChoiceAnswer> answers;
};

// The selection state of one question: the chosen answer (none at first) and
// whether the last submit found it answered.
class MultipleChoicesQuestionController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::optional<ChoiceAnswer> selectedAnswer() const { return selectedAnswer_; }
    bool isValid() const { return isValid_; }

    void select(const ChoiceAnswer& answer);
    void setValid(bool valid);

signals:
    void changed();

private:
    std::optional<ChoiceAnswer> selectedAnswer_;
    bool isValid_ = true;
};
