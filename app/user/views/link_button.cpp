/*
 * Draws a button as a bare line of text that looks like a link. The size follows the text and its
 * padding, so the empty space beside the link does not react to clicks.
 */
#include "user/views/link_button.h"

#include "commons/controls/focus_mark.h"

#include <QPainter>

LinkButton::LinkButton(const QString& text, const TextStyle& style, QWidget* parent)
    : PressableButton(parent)
    , style_(style)
{
    setText(text);
    style_.font.setUnderline(style_.underlined);
    setFont(style_.font);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab, while a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * padding, metrics.height() + 2 * padding};
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor colour = style_.color;
    if (isDown())
        colour = colour.lighter(130);
    painter.setPen(colour);
    // Works on a copy of the font, so the underline added under the mouse does not stay on the
    // widget.
    QFont shown = font();
    shown.setUnderline(style_.underlined || underMouse());
    painter.setFont(shown);
    painter.drawText(rect(), Qt::AlignCenter, text());
    if (FocusMark::shown(*this))
        FocusMark::paintRounded(painter, rect(), 4);
}
