/*
 * Covers a parent widget with a dimmed layer and a centred card that asks about the update. The
 * buttons pass the decision to UpdatePromptActions. Ignoring or postponing emits continueRequested
 * and closes the prompt, which lets the waiting splash screen go on; updating emits nothing. An
 * event filter on the parent keeps the layer at its full size.
 */
#include "main/update_prompt_dialog.h"

#include "commons/controls/rounded_button.h"
#include "main/update/update_prompt_actions.h"
#include "main/update/update_prompt_text.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int cardWidth = 544;

QLabel* makeLabel(const QString& text, double size, QFont::Weight weight, const char* name)
{
    auto* label = new QLabel(text);
    // Stops QLabel from guessing that a text is rich text and interpreting markup in it.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QLatin1String(name));
    label->setFont(TextStyles::font(size, weight));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

} // namespace

UpdatePromptDialog::UpdatePromptDialog(UpdateDecision decision, QWidget* over)
    : QWidget(over)
    , decision_(std::move(decision))
{
    setObjectName(QStringLiteral("UpdatePromptDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Needs a parent that is not null: its rectangle is read here and the event filter is
    // installed on it.
    setGeometry(over->rect());
    over->installEventFilter(this);

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("updatePromptCard"));
    card->setFixedWidth(cardWidth);
    card->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and the rounded corners off the labels and buttons
    // inside the card.
    card->setStyleSheet(
        QStringLiteral("#updatePromptCard { background: #1C1C22; border-radius: 15px; }"));

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(30, 28, 30, 28);
    column->setSpacing(14);
    column->addWidget(makeLabel(UpdatePromptText::title(), 20, QFont::Bold, "updatePromptTitle"));
    column->addWidget(makeLabel(decision_.message, 16, QFont::Normal, "updatePromptMessage"));
    column->addWidget(
        makeLabel(UpdatePromptText::question(), 16, QFont::Normal, "updatePromptQuestion"));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addStretch();
    if (decision_.showIgnoreAndLater) {
        buttons->addWidget(
            makeButton(UpdatePromptText::ignore(), false, &UpdatePromptDialog::ignore));
        buttons->addWidget(
            makeButton(UpdatePromptText::later(), false, &UpdatePromptDialog::later));
    }
    buttons->addWidget(
        makeButton(UpdatePromptText::updateNow(), true, &UpdatePromptDialog::updateNow));
    column->addSpacing(26);
    column->addLayout(buttons);

    auto* centre = new QVBoxLayout(this);
    centre->addWidget(card, 0, Qt::AlignCenter);
    // A child added to a visible parent is not shown by itself. Raising puts it above its
    // siblings, and the focus brings key presses to keyPressEvent.
    show();
    raise();
    setFocus();
}

QWidget* UpdatePromptDialog::makeButton(const QString& text, bool filled,
                                        void (UpdatePromptDialog::*action)())
{
    auto* button = new RoundedButton(text);
    button->setObjectName(text);
    button->setFill(filled ? std::optional(QColor::fromRgba(Colors::accent)) : std::nullopt);
    button->setMinimumWidth(120);
    connect(button, &QAbstractButton::clicked, this, action);
    return button;
}

void UpdatePromptDialog::updateNow()
{
    // Hidden, not closed: closing would delete the prompt through WA_DeleteOnClose, and the splash
    // screen's SignalOrGone wait would end as if the start should go on.
    if (UpdatePromptActions::updateNow(decision_) == UpdatePromptActions::Outcome::closeDialog)
        hide();
}

void UpdatePromptDialog::ignore()
{
    // Stored before the signal, since emitting it can resume the splash screen at once. Closing
    // comes last and deletes only through the event loop, so the clicked button outlives its own
    // handler.
    UpdatePromptActions::ignore(decision_);
    emit continueRequested();
    close();
}

void UpdatePromptDialog::later()
{
    UpdatePromptActions::later(decision_);
    emit continueRequested();
    close();
}

void UpdatePromptDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 160));
}

bool UpdatePromptDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A move of the parent needs no handling, because a child's position is relative to it. The
    // event is passed on, so the parent still gets its resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void UpdatePromptDialog::keyPressEvent(QKeyEvent* event)
{
    // An ignored key event would travel on to the parent, so accepting it keeps keys such as
    // Escape from the screens underneath.
    event->accept();
}
