/*
 * Stacks its content in one column and paints the card's background and border itself.
 */
#include "commons/controls/base_info_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal radius = 15;
constexpr int padding = 15;
} // namespace

BaseInfoCard::BaseInfoCard(const QList<QWidget*>& content, QWidget* parent)
    : QWidget(parent)
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(padding, padding, padding, padding);
    for (QWidget* widget : content)
        column_->addWidget(widget);
}

void BaseInfoCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Moving in by half a pixel centres the 1-pixel pen on whole pixels, so straight edges stay
    // sharp and no part of the border falls outside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, QColor(255, 255, 255, 13));
    painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
    painter.drawPath(path);
}
