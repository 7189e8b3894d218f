/*
 * Draws the focus ring with one shared pen, saving and restoring the painter so that the caller's
 * pen and brush survive.
 */
#include "commons/controls/focus_mark.h"

#include "styles/colors.h"

#include <QPainter>
#include <QWidget>

namespace {

void usePen(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lighten(QColor::fromRgba(Colors::accent)), FocusMark::width));
    painter.setBrush(Qt::NoBrush);
}

QRectF inside(const QRectF& area)
{
    // A pen is centred on its path, so half its width is taken off each side: an area of 100 by 40
    // gives a path of 98 by 38.
    const double half = FocusMark::width / 2;
    return area.adjusted(half, half, -half, -half);
}

} // namespace

void FocusMark::paintRounded(QPainter& painter, const QRectF& area, double radius)
{
    painter.save();
    usePen(painter);
    painter.drawRoundedRect(inside(area), radius, radius);
    painter.restore();
}

void FocusMark::paintRound(QPainter& painter, const QRectF& area)
{
    painter.save();
    usePen(painter);
    painter.drawEllipse(inside(area));
    painter.restore();
}

bool FocusMark::shown(const QWidget& widget)
{
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}
