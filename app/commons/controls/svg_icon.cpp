/*
 * Wraps a tinted SVG either as a button or as a plain picture label.
 */
#include "commons/controls/svg_icon.h"

#include "commons/controls/icon_button.h"
#include "commons/controls/tinted_svg.h"

#include <QLabel>

IconButton* svgIconButton(const QString& resource, const QColor& colour, int size,
                          const QString& tooltip, QWidget* parent)
{
    // Room around the image for the soft circle and the focus ring.
    constexpr int ring = 8;
    auto* button = new IconButton(resource, size, size + ring, parent);
    button->setColour(colour);
    button->setToolTip(tooltip);
    // An icon has no text for a screen reader to say, so the tooltip serves as its name.
    button->setAccessibleName(tooltip);
    return button;
}

QLabel* svgIconLabel(const QString& resource, const QColor& colour, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The pixmap has twice the pixels per side, 40 for a size of 20, but is laid out at 20.
    label->setPixmap(tintedSvg(resource, colour, QSize(size, size)));
    label->setFixedSize(size, size);
    return label;
}
