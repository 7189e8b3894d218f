/*
 * Draws a three-quarter arc turned by an endless animation, one turn a second. Each animation step
 * asks for a repaint, and paintEvent() reads the current angle; the animation runs only between
 * the show and hide events, so a hidden spinner causes no repaints.
 */
#include "commons/controls/spinner.h"

#include <QPainter>

Spinner::Spinner(int size, double strokeWidth, QWidget* parent)
    : QWidget(parent)
    , size_(size)
    , strokeWidth_(strokeWidth)
{
    setObjectName(QStringLiteral("Spinner"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
    rotation_.setStartValue(0);
    rotation_.setEndValue(360);
    rotation_.setDuration(1000);
    rotation_.setLoopCount(-1);
    connect(&rotation_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize Spinner::sizeHint() const
{
    return {size_, size_};
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::white, strokeWidth_);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double inset = strokeWidth_ / 2 + 1;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // drawArc() counts in sixteenths of a degree, counter-clockwise, so the minus turns it
    // clockwise: 90 degrees become -1440.
    const int start = -rotation_.currentValue().toInt() * 16;
    painter.drawArc(circle, start, 270 * 16);
}

void Spinner::showEvent(QShowEvent* event)
{
    rotation_.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event)
{
    rotation_.stop();
    QWidget::hideEvent(event);
}
