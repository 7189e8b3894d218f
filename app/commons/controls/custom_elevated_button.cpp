/*
 * Keeps a replaceable action, runs it on each click and enables the button according to whether
 * there is one.
 */
#include "commons/controls/custom_elevated_button.h"

CustomElevatedButton::CustomElevatedButton(const QString& text, std::function<void()> action,
                                           QWidget* parent)
    : RoundedButton(text, parent)
{
    setObjectName(QStringLiteral("CustomElevatedButton"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
    setAction(std::move(action));
}

void CustomElevatedButton::setAction(std::function<void()> action)
{
    action_ = std::move(action);
    // An empty std::function converts to false, so nullptr disables the button.
    setEnabled(static_cast<bool>(action_));
}
