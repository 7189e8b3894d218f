#pragma once

#include <QAbstractButton>
#include <QColor>

// A flat round button showing one of the kit's line icons; no background but a
// soft circle under the pointer.
class IconButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Icon { close, information, previous, next, expandMore, expandLess, deleteBin, copy };

    void setIcon(Icon icon);

    IconButton(Icon icon, int size, QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_;
    int size_;
    QColor colour_ = Qt::white;
};
