#pragma once

#include <QAbstractButton>
#include <QColor>

// A flat round button showing one of the kit's line icons; no background but a
// soft circle under the pointer. Without a name of its own, screen readers
// name it by its tooltip.
class IconButton : public QAbstractButton {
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

    void setColour(const QColor& colour);
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_;
    int size_;
    QColor colour_ = Qt::white;
    QString namedByToolTip_;
};
