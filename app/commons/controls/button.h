#pragma once

#include "commons/controls/rounded_button.h"

#include <QCoroTask>
#include <functional>
#include <optional>

// A dialog button. Without a colour it is outlined, with one it is filled.
// Pressing runs the optional action (disabled, with a spinner, while it runs);
// no action counts as yes. When it closes its dialog and the answer is yes it
// emits closeRequested with its value; otherwise it returns to its label.
class Button : public RoundedButton {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<bool>()>;

    Button(const QString& text, bool value, std::optional<QColor> colour, bool closesDialog,
           Action action = {}, QWidget* parent = nullptr);

signals:
    void closeRequested(bool value);

private:
    QCoro::Task<> press();

    bool value_;
    bool closesDialog_;
    Action action_;
};
