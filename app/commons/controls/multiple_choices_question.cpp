/*
 * Lays out a question with a radio and a text label for each choice, and keeps them in step with a
 * controller. A click on either only calls select() on the controller; its changed signal leads to
 * refresh(), which sets the radios and the error line from the controller's state. The selection
 * itself is not stored here.
 */
#include "commons/controls/multiple_choices_question.h"

#include "commons/controls/custom_radio.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

MultipleChoicesQuestion::MultipleChoicesQuestion(const ChoiceQuestion& question,
                                                 MultipleChoicesQuestionController* controller,
                                                 QWidget* parent)
    : QWidget(parent)
    , question_(question)
    , controller_(controller)
    , invalid_(new QLabel(QStringLiteral("Select one choice"), this))
{
    setObjectName(QStringLiteral("MultipleChoicesQuestion"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* title = new QLabel(question.text, this);
    title->setObjectName(QStringLiteral("QuestionText"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(TextStyles::font(16));
    title->setWordWrap(true);
    layout->addWidget(title);

    invalid_->setObjectName(QStringLiteral("QuestionInvalid"));
    invalid_->setTextFormat(Qt::PlainText);
    invalid_->setFont(TextStyles::font(13));
    QPalette red = invalid_->palette();
    red.setColor(QPalette::WindowText, QColor::fromRgba(Colors::fieldError));
    invalid_->setPalette(red);
    layout->addWidget(invalid_);

    const QColor accent = QColor::fromRgba(Colors::accent);
    for (const Choice& choice : question.choices) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        // The handler captures the choice by value, because the loop variable is gone by the time
        // of a click.
        auto* radio = new CustomRadio(
            choice.id, {},
            [this, choice](const QVariant&) {
                if (controller_)
                    controller_->select(choice);
            },
            accent, 15, this);
        // The visible text is a separate label, so the radio gets the choice as its name and the
        // question as its description for screen readers.
        radio->setAccessibleName(choice.text);
        radio->setAccessibleDescription(question.text);
        auto* text = new QLabel(choice.text, this);
        text->setObjectName(QStringLiteral("AnswerText"));
        text->setTextFormat(Qt::PlainText);
        text->setFont(TextStyles::font(13, QFont::Light));
        text->setCursor(Qt::PointingHandCursor);
        text->installEventFilter(this);
        row->addWidget(radio);
        row->addWidget(text, 1);
        layout->addLayout(row);
        radios_.append(radio);
        // Radios, labels and question_.choices share one order, and eventFilter() relies on it to
        // get from a label to its choice.
        answerLabels_.append(text);
    }
    connect(controller, &MultipleChoicesQuestionController::changed, this,
            &MultipleChoicesQuestion::refresh);
    // The controller may already hold an answer, so its state is shown at once without waiting for
    // a signal.
    refresh();
}

bool MultipleChoicesQuestion::eventFilter(QObject* watched, QEvent* event)
{
    // The cast serves only to compare pointers; an object that is no answer label gives -1. A
    // click on the third label gives 2 and selects choices.at(2).
    const int index = answerLabels_.indexOf(static_cast<QLabel*>(watched));
    if (index >= 0 && event->type() == QEvent::MouseButtonRelease && controller_)
        controller_->select(question_.choices.at(index));
    return QWidget::eventFilter(watched, event);
}

void MultipleChoicesQuestion::refresh()
{
    // The QPointer is null once the controller is deleted; the widget then keeps its last look.
    if (!controller_)
        return;
    invalid_->setVisible(!controller_->isValid());
    const std::optional<Choice> selected = controller_->selectedAnswer();
    // Each radio was built with its choice's id, so the selected id is the group value. Without an
    // answer an invalid QVariant is passed.
    const QVariant groupValue = selected ? QVariant(selected->id) : QVariant();
    for (CustomRadio* radio : std::as_const(radios_))
        radio->setGroupValue(groupValue);
}
