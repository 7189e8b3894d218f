/*
 * Measures the text against the contents width, and that one test decides both how the label is
 * painted and whether it has a tooltip. The stored text is never shortened, so the size hint still
 * asks for the full width.
 */
#include "commons/controls/elided_label.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // Preferred, with no minimum width: it shrinks below its text in a layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text)
{
    setText(text);
    updateToolTip();
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // The 2 extra pixels keep a label at its hinted width uncut: a text 100 wide without margins
    // asks for 102, and 100 > 102 is false.
    return {fontMetrics().horizontalAdvance(text()) + 2 + margins.left() + margins.right(),
            QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(),
                          shown, foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    // Whether the text is cut depends on the width, so the tooltip is worked out again here.
    updateToolTip();
    QLabel::resizeEvent(event);
}

void ElidedLabel::updateToolTip()
{
    setToolTip(isElided() ? text() : QString());
}
