/*
 * Fixes the button's size in the constructor and paints it by hand in layers: the hover or press
 * circle, the ring and the question mark over it, the focus mark last. Ring and mark scale with
 * the size.
 */
#include "user/views/question_mark_button.h"

#include "styles/text_styles.h"

#include "commons/controls/focus_mark.h"

#include <QPainter>

QuestionMarkButton::QuestionMarkButton(int size, QWidget* parent)
    : PressableButton(parent)
    , size_(size)
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() test in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
}

QSize QuestionMarkButton::sizeHint() const
{
    return {size_, size_};
}

void QuestionMarkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (underMouse() || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, isDown() ? 0x30 : 0x18));
        painter.drawEllipse(box);
    }
    const QColor colour(255, 255, 255, 0xD0);
    const double ring = size_ * 0.32;
    painter.setPen(QPen(colour, std::max(1.5, size_ / 16.0)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.center(), ring, ring);
    painter.setFont(TextStyles::font(size_ * 0.42, QFont::DemiBold));
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
    if (FocusMark::shown(*this))
        FocusMark::paintRound(painter, rect());
}
