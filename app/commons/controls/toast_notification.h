#pragma once

#include "commons/controls/toast.h"

#include <QColor>
#include <optional>

// A card near the top centre of the window: a bold title and an optional
// message below it, almost black, on white or on the given colour.
class ToastNotification : public Toast {
    Q_OBJECT
public:
    ToastNotification(const QString& title, const QString& message,
                      std::optional<QColor> background, std::chrono::milliseconds duration,
                      QWidget* parent = nullptr);

    QString title() const { return title_; }
    QString message() const { return message_; }
    QColor background() const { return background_; }
    QSize sizeFor(int maxWidth) const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    QRect textBox(const QString& text, const QFont& font, int width) const;

    QString title_;
    QString message_;
    QColor background_;
};
