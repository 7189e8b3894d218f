/*
 * Paints a radio that does not select itself. A click starts the ripple and passes value_ to the
 * callback; the ring and dot change once the owner calls setGroupValue(), because isSelected()
 * compares the two values. Radios form a group only by being given the same group value, and Qt's
 * own checked state is not used.
 */
#include "commons/controls/custom_radio.h"

#include "commons/controls/focus_mark.h"

#include <QPainter>

namespace {
// Room on each side of the circle for the ripple, hover disc and focus ring: a size of 15 makes a
// widget of 31.
constexpr int halo = 8;
}

CustomRadio::CustomRadio(const QVariant& value, const QVariant& groupValue,
                         std::function<void(const QVariant&)> onChanged, const QColor& activeColour,
                         int size, QWidget* parent)
    : QAbstractButton(parent)
    , value_(value)
    , groupValue_(groupValue)
    , onChanged_(std::move(onChanged))
    , activeColour_(activeColour)
    , size_(size)
{
    setObjectName(QStringLiteral("CustomRadio"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(size + 2 * halo, size + 2 * halo);
    ripple_.setDuration(300);
    ripple_.setStartValue(0.0);
    ripple_.setEndValue(1.0);
    // Each animation step repaints, and paintEvent() reads the progress from ripple_.
    connect(&ripple_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [this] {
        ripple_.start();
        if (onChanged_)
            onChanged_(value_);
    });
}

void CustomRadio::setGroupValue(const QVariant& groupValue)
{
    groupValue_ = groupValue;
    update();
}

QSize CustomRadio::sizeHint() const
{
    return {size_ + 2 * halo, size_ + 2 * halo};
}

void CustomRadio::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // The wave grows and fades together: at size 15 its radius goes from 7.5 to 15.5, the widget's
    // edge, while its alpha falls from 0.35 to 0. The hover disc waits until it ends.
    if (ripple_.state() == QAbstractAnimation::Running) {
        const double progress = ripple_.currentValue().toDouble();
        QColor wave = activeColour_;
        wave.setAlphaF(0.35 * (1 - progress));
        painter.setPen(Qt::NoPen);
        painter.setBrush(wave);
        const double radius = size_ / 2.0 + halo * progress;
        painter.drawEllipse(centre, radius, radius);
    } else if (underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 0x18));
        painter.drawEllipse(centre, size_ / 2.0 + halo - 2, size_ / 2.0 + halo - 2);
    }
    // The pen of 1.5 straddles the outline, so half of it is taken off to keep the ring within
    // size_.
    const double radius = size_ / 2.0 - 0.75;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(isSelected() ? activeColour_ : QColor(Qt::white), 1.5));
    painter.drawEllipse(centre, radius, radius);
    if (isSelected()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(activeColour_);
        // The dot scales with the size: at 15 its radius is 4.5, clear of the ring's inner edge at
        // 6.
        painter.drawEllipse(centre, 5.0 * size_ / 15.0 - 0.5, 5.0 * size_ / 15.0 - 0.5);
    }
    if (FocusMark::shown(*this)) {
        // Halfway into the halo: a radius of 11.5 at size 15.
        const double ring = size_ / 2.0 + halo / 2.0;
        FocusMark::paintRound(painter,
                              QRectF(centre.x() - ring, centre.y() - ring, 2 * ring, 2 * ring));
    }
}
