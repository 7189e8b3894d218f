#include "commons/controls/button.h"

#include <QPointer>

Button::Button(const QString& text, bool value, std::optional<QColor> colour, bool closesDialog,
               Action action, QWidget* parent)
    : RoundedButton(text, parent)
    , value_(value)
    , closesDialog_(closesDialog)
    , action_(std::move(action))
{
    setObjectName(QStringLiteral("Button"));
    setFill(colour);
    setMinimumWidth(120);
    connect(this, &QAbstractButton::clicked, this, &Button::press);
}

QCoro::Task<> Button::press()
{
    if (isBusy())
        co_return;
    QPointer<Button> self(this);
    bool answer = true;
    if (action_) {
        const Action action = action_;
        setBusy(true);
        answer = co_await action();
        if (!self)
            co_return;
        // Ready again; it takes the focus back only from its own row (the
        // dialog may have given way to another one meanwhile).
        if (!(closesDialog_ && answer))
            setBusy(false);
    }
    if (closesDialog_ && answer)
        emit closeRequested(value_);
}
