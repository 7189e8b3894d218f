#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QVariant>
#include <QVariantAnimation>

// A round radio of 15 pixels: thin white ring when not selected; ring and a
// 10-pixel dot in the active colour when its value equals the group's value.
// A click runs the group's action with its value (with a circular ripple).
class CustomRadio : public QAbstractButton {
    Q_OBJECT
public:
    CustomRadio(const QVariant& value, const QVariant& groupValue,
                std::function<void(const QVariant&)> onChanged, const QColor& activeColour,
                int size = 15, QWidget* parent = nullptr);

    QVariant value() const { return value_; }
    bool isSelected() const { return value_ == groupValue_; }
    void setGroupValue(const QVariant& groupValue);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariant value_;
    QVariant groupValue_;
    std::function<void(const QVariant&)> onChanged_;
    QColor activeColour_;
    int size_;
    QVariantAnimation ripple_;
};
