#pragma once

#include "commons/controls/rounded_button.h"

#include <QCoroTask>
#include <functional>

// An accent button whose action completes later: while it runs the button is
// disabled and shows a spinner instead of its label, so it cannot run twice.
class LoadingElevatedButton : public RoundedButton {
    Q_OBJECT
public:
    LoadingElevatedButton(const QString& text, std::function<QCoro::Task<>()> action,
                          QWidget* parent = nullptr);

private:
    QCoro::Task<> run();

    std::function<QCoro::Task<>()> action_;
};
