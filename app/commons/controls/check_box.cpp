/*
 * Keeps a painted tick in step with a CheckBoxController, which holds the value. A click reaches
 * nextCheckState, which writes the flipped value to the controller; the controller's changed
 * signal then sets the checked state that paintEvent draws. The lock state is asked for again at
 * each click and each paint.
 */
#include "commons/controls/check_box.h"

#include "commons/controls/focus_mark.h"
#include "commons/forms/check_box_controller.h"
#include "styles/colors.h"

#include <QPainter>
#include <QPainterPath>

CheckBox::CheckBox(CheckBoxController* controller, QWidget* parent)
    : QAbstractButton(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("CheckBox"));
    setCheckable(true);
    // The 8 extra pixels leave 4 on each side of the box, room for the focus mark drawn around it.
    setFixedSize(side + 8, side + 8);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(controller->isLocked() ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    if (controller->isLockedMessage())
        setToolTip(*controller->isLockedMessage());
    setChecked(controller->value().value_or(false));
    connect(controller, &CheckBoxController::changed, this,
            [this] { setChecked(controller_->value().value_or(false)); });
}

QSize CheckBox::sizeHint() const
{
    return {side + 8, side + 8};
}

void CheckBox::nextCheckState()
{
    if (!controller_ || controller_->isLocked())
        return;
    // Replaces the base toggle, so the tick moves when the controller reports the change. A
    // missing value counts as false, so the first click writes true.
    controller_->setValue(!controller_->value().value_or(false));
}

void CheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With side 20 in a 28 pixel widget the box runs from 4.5 to 23.5; the half pixel keeps its
    // outline sharp.
    const QRectF box((width() - side) / 2.0 + 0.5, (height() - side) / 2.0 + 0.5, side - 1,
                     side - 1);
    const bool locked = controller_ && controller_->isLocked();
    const bool ticked = isChecked();
    QColor fill = QColor::fromRgba(Colors::accent);
    if (locked)
        fill = fill.darker(130);
    if (FocusMark::shown(*this))
        FocusMark::paintRounded(painter, box.adjusted(-3.5, -3.5, 3.5, 3.5), 8);
    if (ticked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
    } else {
        painter.setPen(QPen(QColor(255, 255, 255, underMouse() ? 0xE0 : 0x99), 1.5));
        painter.setBrush(QColor(255, 255, 255, 0x0A));
    }
    painter.drawRoundedRect(box, 5, 5);
    if (!ticked)
        return;
    QPainterPath tick;
    tick.moveTo(box.left() + side * 0.25, box.center().y());
    tick.lineTo(box.left() + side * 0.43, box.top() + side * 0.68);
    tick.lineTo(box.left() + side * 0.76, box.top() + side * 0.32);
    painter.setPen(QPen(locked ? QColor(255, 255, 255, 0xB0) : QColor(Qt::white), 2, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
}
