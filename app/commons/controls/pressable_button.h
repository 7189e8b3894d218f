#pragma once

#include <QAbstractButton>

// The base of every button of the kit: Return and Enter press it as Space does,
// whatever it looks like (text, icon, link or card).
class PressableButton : public QAbstractButton {
    Q_OBJECT
public:
    using QAbstractButton::QAbstractButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
