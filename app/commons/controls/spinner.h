#pragma once

#include <QVariantAnimation>
#include <QWidget>

// A circular progress indicator in the theme's primary colour (white), centred
// in a square of the given side.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size = 24, double strokeWidth = 2, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int size_;
    double strokeWidth_;
    QVariantAnimation rotation_;
};
