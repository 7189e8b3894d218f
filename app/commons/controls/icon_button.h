#pragma once

#include "commons/controls/pressable_button.h"

#include <QColor>

class QPainter;

// A flat round button showing one of the kit's line icons, or a resource image
// tinted in its colour; no background but a soft circle under the pointer, and
// the focus mark. Without a name of its own, screen readers name it by its
// tooltip.
class IconButton : public PressableButton {
    Q_OBJECT
public:
    enum class Icon {
        close,
        information,
        previous,
        next,
        expandMore,
        expandLess,
        deleteBin,
        refresh,
        copy
    };

    void setIcon(Icon icon);

    IconButton(Icon icon, int size, QWidget* parent = nullptr);
    // A resource image `imageSide` pixels wide in a button `size` pixels wide.
    IconButton(const QString& imageResource, int imageSide, int size, QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintIcon(QPainter& painter, const QRectF& box, const QColor& colour);

    Icon icon_;
    QString image_;
    int imageSide_ = 0;
    int size_;
    QColor colour_ = Qt::white;
    QString namedByToolTip_;
};
