/*
 * Runs a message through fading in, staying and fading out, after which it deletes itself. start()
 * sets the whole course going, one animation serves both fades, and subclasses draw their content
 * in paintContent() under the opacity set here.
 */
#include "commons/controls/toast.h"

#include <QAccessible>
#include <QPainter>
#include <QTimer>

Toast::Toast(std::chrono::milliseconds duration, Placement placement, QWidget* parent)
    : QWidget(parent)
    , duration_(duration)
    , placement_(placement)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_.setDuration(static_cast<int>(fadeDuration.count()));
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    connect(&fade_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&fade_, &QVariantAnimation::finished, this, [this] {
        // The end of the fade-in arrives here too, and must not dismiss the toast.
        if (!leaving_)
            return;
        emit dismissed();
        deleteLater();
    });
}

void Toast::start()
{
    show();
    // Screen readers say an alert as it appears, wherever the focus is.
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
    fade_.start();
    // The duration counts from full opacity, so the fade-in is added to it.
    QTimer::singleShot(fadeDuration + duration_, this, &Toast::fadeOut);
}

void Toast::fadeOut()
{
    leaving_ = true;
    fade_.setDirection(QAbstractAnimation::Backward);
    fade_.start();
}

void Toast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Between the fades the animation is stopped, so leaving_ decides.
    painter.setOpacity(fade_.state() == QAbstractAnimation::Running
                           ? fade_.currentValue().toDouble()
                           : (leaving_ ? 0.0 : 1.0));
    paintContent(painter);
}
