#include "commons/controls/svg_icon.h"

#include "commons/controls/tinted_svg.h"

#include <QLabel>
#include <QToolButton>

QToolButton* svgIconButton(const QString& resource, const QColor& colour, int size,
                           const QString& tooltip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(tintedSvgIcon(resource, colour, QSize(size, size)));
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

QLabel* svgIconLabel(const QString& resource, const QColor& colour, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(tintedSvg(resource, colour, QSize(size, size)));
    label->setFixedSize(size, size);
    return label;
}
