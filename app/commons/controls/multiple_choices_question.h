#pragma once

#include "commons/forms/multiple_choices_question_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class CustomRadio;
class QLabel;

// A question (16 point), the red "Select one choice" while its controller is
// not valid, then one row per answer: a radio and the answer text, both of
// which select the answer. Redraws whenever the controller notifies.
class MultipleChoicesQuestion : public QWidget {
    Q_OBJECT
public:
    MultipleChoicesQuestion(const ChoiceQuestion& question,
                            MultipleChoicesQuestionController* controller,
                            QWidget* parent = nullptr);

    QList<CustomRadio*> radios() const { return radios_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    ChoiceQuestion question_;
    QPointer<MultipleChoicesQuestionController> controller_;
    QLabel* invalid_;
    QList<CustomRadio*> radios_;
    QList<QLabel*> answerLabels_;
};
