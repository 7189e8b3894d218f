#pragma once

#include "commons/controls/toast.h"

#include <QColor>
#include <QFont>

// A short text centred in the window on a rounded box: the plain kind (black at
// 87 %) or the red kind (the error colour, 20-point bold white text).
class TextToast : public Toast {
    Q_OBJECT
public:
    enum class Kind { plain, red };

    TextToast(const QString& text, Kind kind, std::chrono::milliseconds duration,
              QWidget* parent = nullptr);

    QString text() const { return text_; }
    Kind kind() const { return kind_; }
    QSize sizeFor(int maxWidth) const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QRect textBox(int maxWidth) const;

    QString text_;
    Kind kind_;
    QFont font_;
};
