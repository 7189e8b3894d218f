#pragma once

#include "commons/controls/pressable_button.h"

// A flat round button showing a question mark in a ring, with a soft circle
// under the pointer, like the kit's icon buttons.
class QuestionMarkButton : public PressableButton {
    Q_OBJECT
public:
    explicit QuestionMarkButton(int size, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
};
