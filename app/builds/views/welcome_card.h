#pragma once

#include "commons/controls/pressable_button.h"

#include <QVariantAnimation>

class QSvgRenderer;

// One entry of the welcome page: an illustration, a text of at most two lines
// and "Start now" under it. The whole card is a button (pointer, Tab, Enter or
// Space); while the pointer is over it, or it has the keyboard focus, the
// illustration grows from 150 to 165 pixels high in 100 ms.
class WelcomeCard : public PressableButton {
    Q_OBJECT
public:
    static constexpr int illustrationRestHeight = 150;
    static constexpr int illustrationGrownHeight = 165;

    WelcomeCard(const QString& illustration, const QString& text, QWidget* parent = nullptr);

    double illustrationHeight() const { return illustrationHeight_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void growIllustration(bool grown);

    QSvgRenderer* illustration_;
    double illustrationHeight_ = illustrationRestHeight;
    QVariantAnimation growth_;
};
