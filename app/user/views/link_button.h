#pragma once

#include "styles/text_styles.h"

#include "commons/controls/pressable_button.h"

// A piece of text that acts as a link: drawn in a text style (underlined when
// the style says so), with a hand cursor; clicking it or pressing Space while
// it has the focus runs `clicked`.
class LinkButton : public PressableButton {
    Q_OBJECT
public:
    LinkButton(const QString& text, const TextStyle& style, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Room around the text for the focus ring.
    static constexpr int padding = 4;

    TextStyle style_;
};
