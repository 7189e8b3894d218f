#pragma once

#include "commons/controls/pressable_button.h"

#include <QColor>
#include <QIcon>
#include <QMargins>
#include <optional>

class Spinner;

// The painted button every kit button is made of: a rounded box, filled or
// outlined, with a centred label (cut with an ellipsis when narrower than the
// label) or, while busy, a spinner in its place.
class RoundedButton : public PressableButton {
    Q_OBJECT
public:
    explicit RoundedButton(const QString& text, QWidget* parent = nullptr);

    // No fill: transparent with a thin white border.
    void setFill(std::optional<QColor> fill);
    void setPadding(const QMargins& padding);
    void setLabelFont(const QFont& font);
    void setIconGlyph(const QIcon& icon);

    // While busy the button is disabled and shows a spinner instead of its label.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor backgroundColour() const;

    std::optional<QColor> fill_;
    QMargins padding_{20, 10, 20, 10};
    QIcon glyph_;
    Spinner* spinner_;
    bool busy_ = false;
};
