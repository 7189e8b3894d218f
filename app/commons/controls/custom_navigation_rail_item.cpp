/*
 * Shows an icon and a label as one focusable row that reports taps but does not select itself. The
 * owner calls setSelected(), and redraw() then recolours the icon and label. The background
 * depends on selection, hover and focus, which paintEvent() reads afresh, so a hover change needs
 * only update().
 */
#include "commons/controls/custom_navigation_rail_item.h"

#include "commons/controls/focus_mark.h"
#include "commons/controls/tinted_svg.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr QSize iconSize(22, 22);
} // namespace

CustomNavigationRailItem::CustomNavigationRailItem(const QString& label,
                                                   const QString& iconResource, QWidget* parent)
    : QWidget(parent)
    , iconResource_(iconResource)
    , icon_(new QLabel)
    , label_(new QLabel(label))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label);
    setMinimumHeight(44);
    icon_->setFixedSize(iconSize);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(TextStyles::font(17, QFont::DemiBold));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(icon_);
    row->addWidget(label_, 1);
    redraw();
}

void CustomNavigationRailItem::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    redraw();
    // The event says which state changed, not its new value, so the flag is true for deselecting
    // as well.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

// The colour is part of the icon's pixmap, so the icon has to be rendered again whenever the
// selection changes.
void CustomNavigationRailItem::redraw()
{
    const QColor color = selected_ ? QColor::fromRgba(Colors::accent) : QColor(Qt::white);
    icon_->setPixmap(tintedSvg(iconResource_, color, iconSize, devicePixelRatioF()));
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, color);
    label_->setPalette(palette);
    update();
}

void CustomNavigationRailItem::paintEvent(QPaintEvent*)
{
    if (!hovered_ && !FocusMark::shown(*this) && !selected_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    // Selection wins over hover, and the focus mark is drawn on top of either.
    if (selected_)
        painter.fillPath(path, QColor(1, 120, 255, 28));
    else if (hovered_)
        painter.fillPath(path, QColor(255, 255, 255, 14));
    if (FocusMark::shown(*this))
        FocusMark::paintRounded(painter, rect(), 12);
}

void CustomNavigationRailItem::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the entry, after the pointer was dragged off it, is not a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void CustomNavigationRailItem::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries KeypadModifier, which is masked out so that it still counts.
    // Ctrl+Enter or Shift+Space goes to the base class, which leaves it for the parent.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit tapped();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CustomNavigationRailItem::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void CustomNavigationRailItem::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}
