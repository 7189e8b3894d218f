#pragma once

#include "commons/controls/rounded_button.h"

#include <functional>

// An accent button with a centred label and an optional 20-pixel icon before it.
// Without an action it is drawn disabled. In a bounded width the label is cut
// with an ellipsis; otherwise the button takes its natural width.
class CustomElevatedButton : public RoundedButton {
    Q_OBJECT
public:
    CustomElevatedButton(const QString& text, std::function<void()> action,
                         QWidget* parent = nullptr);

    void setIcon(const QIcon& icon) { setIconGlyph(icon); }
    void setInnerSpacing(const QMargins& padding) { setPadding(padding); }
    void setAction(std::function<void()> action);

private:
    std::function<void()> action_;
};
