/*
 * Paints a round button by hand: a soft disc under the pointer, then a line icon or a tinted
 * image, then the focus mark. The setters store a value and call update(), and paintEvent() reads
 * the stored state afresh. Icon geometry is given as fractions of the button size around its
 * centre, so a drawing scales with the button. event() keeps the accessible name in step with the
 * tooltip.
 */
#include "commons/controls/icon_button.h"

#include "commons/controls/focus_mark.h"
#include "commons/controls/tinted_svg.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

IconButton::IconButton(Icon icon, int size, QWidget* parent)
    : PressableButton(parent)
    , icon_(icon)
    , size_(size)
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the disc in paintEvent() depends
    // on.
    setAttribute(Qt::WA_Hover);
}

// Icon::close only fills the icon field here: with a non-empty image path, paintEvent() does not
// call paintIcon().
IconButton::IconButton(const QString& imageResource, int imageSide, int size, QWidget* parent)
    : IconButton(Icon::close, size, parent)
{
    image_ = imageResource;
    imageSide_ = imageSide;
}

bool IconButton::event(QEvent* event)
{
    // The name follows the tooltip only while it is empty or still the one taken from the previous
    // tooltip. With the tooltip changing from "Copy" to "Copied" the name changes too, but a name
    // set by other code stays.
    if (event->type() == QEvent::ToolTipChange &&
        (accessibleName().isEmpty() || accessibleName() == namedByToolTip_)) {
        namedByToolTip_ = toolTip();
        setAccessibleName(namedByToolTip_);
    }
    return QAbstractButton::event(event);
}

void IconButton::setIcon(Icon icon)
{
    icon_ = icon;
    update();
}

void IconButton::setColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

QSize IconButton::sizeHint() const
{
    return {size_, size_};
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isEnabled() && (underMouse() || isDown()))
        painter.setBrush(QColor(255, 255, 255, isDown() ? 0x30 : 0x18));
    else
        painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(box);

    QColor colour = colour_;
    // Replaces the colour's own alpha instead of scaling it, so a half transparent icon also ends
    // at 0.3 when disabled.
    if (!isEnabled())
        colour.setAlphaF(0.3);
    if (image_.isEmpty()) {
        paintIcon(painter, box, colour);
    } else {
        // The image is rendered for the screen's pixel ratio, and half its side is taken from the
        // centre to find its top left corner.
        const QSize side(imageSide_, imageSide_);
        painter.drawPixmap(box.center() - QPointF(imageSide_, imageSide_) / 2,
                           tintedSvg(image_, colour, side, devicePixelRatioF()));
    }
    if (FocusMark::shown(*this))
        FocusMark::paintRound(painter, rect());
}

void IconButton::paintIcon(QPainter& painter, const QRectF& box, const QColor& colour)
{
    // The line grows with the button but is at least 1.5 wide: size 22 gives about 1.57, while
    // sizes below 21 stay at 1.5.
    QPen pen(colour, std::max(1.5, size_ / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    const double r = size_ * 0.2;
    switch (icon_) {
    case Icon::close:
        painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
        break;
    case Icon::information: {
        // At size 22 the ring's radius is about 7. The stem runs from just above the centre down
        // to half the radius, and the dot, a filled circle without outline, sits above it, as y
        // grows downwards.
        const double ring = size_ * 0.32;
        painter.drawEllipse(c, ring, ring);
        painter.drawLine(c + QPointF(0, -ring * 0.05), c + QPointF(0, ring * 0.5));
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(c + QPointF(0, -ring * 0.45), pen.widthF() * 0.6, pen.widthF() * 0.6);
        break;
    }
    case Icon::previous:
    case Icon::next: {
        // The sign mirrors one drawing: with 1 the tip lies right of the centre, with -1 left of
        // it.
        const double direction = icon_ == Icon::next ? 1 : -1;
        QPainterPath chevron;
        chevron.moveTo(c + QPointF(-direction * r * 0.5, -r));
        chevron.lineTo(c + QPointF(direction * r * 0.5, 0));
        chevron.lineTo(c + QPointF(-direction * r * 0.5, r));
        painter.drawPath(chevron);
        break;
    }
    case Icon::expandMore:
    case Icon::expandLess: {
        // With 1 the tip lies below the ends and the chevron points down; with -1 it points up.
        const double direction = icon_ == Icon::expandMore ? 1 : -1;
        QPainterPath chevron;
        chevron.moveTo(c + QPointF(-r, -direction * r * 0.5));
        chevron.lineTo(c + QPointF(0, direction * r * 0.5));
        chevron.lineTo(c + QPointF(r, -direction * r * 0.5));
        painter.drawPath(chevron);
        break;
    }
    case Icon::deleteBin: {
        // A lid with its handle over a bin with two ribs.
        const double half = r * 0.75;
        painter.drawLine(c + QPointF(-r * 1.1, -r * 0.75), c + QPointF(r * 1.1, -r * 0.75));
        painter.drawLine(c + QPointF(-r * 0.35, -r * 1.05), c + QPointF(r * 0.35, -r * 1.05));
        QPainterPath bin;
        // Left open at the top, where the lid's line at the same height closes it. The walls
        // narrow from 0.75r to about 0.64r on either side.
        bin.moveTo(c + QPointF(-half, -r * 0.75));
        bin.lineTo(c + QPointF(-half * 0.85, r * 1.1));
        bin.lineTo(c + QPointF(half * 0.85, r * 1.1));
        bin.lineTo(c + QPointF(half, -r * 0.75));
        painter.drawPath(bin);
        painter.drawLine(c + QPointF(-r * 0.25, -r * 0.3), c + QPointF(-r * 0.25, r * 0.7));
        painter.drawLine(c + QPointF(r * 0.25, -r * 0.3), c + QPointF(r * 0.25, r * 0.7));
        break;
    }
    case Icon::refresh: {
        // A circular arrow, open at the top right, its head pointing clockwise.
        const double ring = r * 1.1;
        const QRectF circle(c.x() - ring, c.y() - ring, 2 * ring, 2 * ring);
        QPainterPath arc;
        // Qt counts these angles counterclockwise from three o'clock. The arc runs from 60 to 340
        // degrees, which leaves a gap of 80 degrees on the right.
        arc.arcMoveTo(circle, 60);
        arc.arcTo(circle, 60, 280);
        painter.drawPath(arc);
        // The head sits on the arc's start and points along the clockwise tangent.
        const QPointF tip = arc.pointAtPercent(0);
        // At 60 degrees this is about (0.87, 0.5), to the right and down on the screen; `across`
        // is the same vector turned by a right angle.
        const QPointF along(std::sin(qDegreesToRadians(60.0)), std::cos(qDegreesToRadians(60.0)));
        const QPointF across(-along.y(), along.x());
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        QPainterPath head;
        head.moveTo(tip + along * r * 0.6);
        head.lineTo(tip + across * r * 0.55);
        head.lineTo(tip - across * r * 0.55);
        head.closeSubpath();
        painter.drawPath(head);
        break;
    }
    case Icon::copy: {
        // A sheet over the corner of another.
        const double side = r * 1.45;
        const double radius = r * 0.25;
        QPainterPath behind;
        // Only the uncovered part of the back sheet is drawn: from a quarter down its right edge,
        // counterclockwise over the top and left, to a quarter along the bottom. Both ends stop
        // short of the front sheet.
        behind.moveTo(c + QPointF(-r * 1.05 + side, -r * 1.05 + side * 0.25));
        behind.lineTo(c + QPointF(-r * 1.05 + side, -r * 1.05 + radius));
        behind.quadTo(c + QPointF(-r * 1.05 + side, -r * 1.05),
                      c + QPointF(-r * 1.05 + side - radius, -r * 1.05));
        behind.lineTo(c + QPointF(-r * 1.05 + radius, -r * 1.05));
        behind.quadTo(c + QPointF(-r * 1.05, -r * 1.05),
                      c + QPointF(-r * 1.05, -r * 1.05 + radius));
        behind.lineTo(c + QPointF(-r * 1.05, -r * 1.05 + side - radius));
        behind.quadTo(c + QPointF(-r * 1.05, -r * 1.05 + side),
                      c + QPointF(-r * 1.05 + side * 0.25, -r * 1.05 + side));
        painter.drawPath(behind);
        painter.drawRoundedRect(QRectF(c + QPointF(-r * 0.4, -r * 0.4), QSizeF(side, side)), radius,
                                radius);
        break;
    }
    }
}
