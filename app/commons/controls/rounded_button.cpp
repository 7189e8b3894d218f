/*
 * Measures and paints a button from a few stored values: the optional fill, the padding, the icon
 * and the busy flag. The setters store a value and ask for a repaint or a new layout, the size
 * hints add up text, icon and padding, and paintEvent() draws background, border, focus ring and
 * label in that order. The spinner is a child widget that resizeEvent() keeps in the centre.
 */
#include "commons/controls/rounded_button.h"

#include "commons/controls/focus_handover.h"
#include "commons/controls/focus_mark.h"
#include "commons/controls/spinner.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int glyphSize = 20;
constexpr int iconGap = 8;
constexpr int buttonMinimumHeight = 40;
constexpr double radius = 10;
} // namespace

RoundedButton::RoundedButton(const QString& text, QWidget* parent)
    : PressableButton(parent)
    , fill_(QColor::fromRgba(Colors::accent))
    , spinner_(new Spinner(24, 2, this))
{
    setText(text);
    setFont(TextStyles::font(15, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    spinner_->hide();
}

void RoundedButton::setFill(std::optional<QColor> fill)
{
    fill_ = fill;
    update();
}

void RoundedButton::setPadding(const QMargins& padding)
{
    padding_ = padding;
    updateGeometry();
}

void RoundedButton::setLabelFont(const QFont& font)
{
    setFont(font);
    updateGeometry();
}

void RoundedButton::setIconGlyph(const QIcon& icon)
{
    glyph_ = icon;
    updateGeometry();
}

void RoundedButton::setBusy(bool busy)
{
    busy_ = busy;
    FocusHandover::setEnabled(this, !busy);
    spinner_->setVisible(busy);
    update();
}

QSize RoundedButton::sizeHint() const
{
    int width = fontMetrics().horizontalAdvance(text()) + padding_.left() + padding_.right() + 4;
    if (!glyph_.isNull())
        width += glyphSize + iconGap;
    // 24 is also the spinner's side, so it fits between the paddings even with a small font. With
    // the default padding a font 20 high gives 24 + 10 + 10 = 44; without vertical padding the
    // minimum of 40 decides.
    const int content = std::max(fontMetrics().height(), 24);
    const int height = std::max(buttonMinimumHeight, content + padding_.top() + padding_.bottom());
    return {width, height};
}

QSize RoundedButton::minimumSizeHint() const
{
    // The label may shrink to its ellipsis, since paintEvent() cuts the text to the room left.
    return {padding_.left() + padding_.right() +
                fontMetrics().horizontalAdvance(QStringLiteral("…")) +
                (glyph_.isNull() ? 0 : glyphSize + iconGap),
            sizeHint().height()};
}

void RoundedButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

QColor RoundedButton::backgroundColour() const
{
    // Without a fill, pressing and hovering lay white over whatever is behind, at about 15 % and 8
    // %.
    if (!fill_)
        return QColor(255, 255, 255, isDown() ? 0x26 : underMouse() && isEnabled() ? 0x14 : 0);
    // Tested before the pressed and hover shades, so a disabled button shows neither.
    if (!isEnabled())
        return fill_->rgba() == Colors::accent ? buttonDisabledBackgroundColor()
                                               : fill_->lighter(115);
    if (isDown())
        return fill_->darker(115);
    if (underMouse())
        return fill_->lighter(112);
    return *fill_;
}

void RoundedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, a line one pixel wide covers whole pixels and stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, backgroundColour());
    if (!fill_) {
        painter.setPen(QPen(QColor::fromRgba(Colors::inputBorder), 1));
        painter.drawPath(path);
    }
    if (FocusMark::shown(*this)) {
        painter.setPen(QPen(QColor(255, 255, 255, 0xB0), 2));
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    if (busy_)
        return;

    QColor textColour = Qt::white;
    if (!isEnabled())
        textColour.setAlphaF(0.75);
    const QRect content = rect().marginsRemoved(padding_);
    const int glyphWidth = glyph_.isNull() ? 0 : glyphSize + iconGap;
    const QString label =
        fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, content.width() - glyphWidth));
    const int labelWidth = fontMetrics().horizontalAdvance(label);
    // Icon and label are centred as one block. In a button 200 wide with 20 of padding at each
    // side, a label of 72 with an icon (28 with its gap) starts at 20 + (160 - 72 - 28) / 2 = 50,
    // and the text at 78.
    int x = content.x() + (content.width() - labelWidth - glyphWidth) / 2;
    if (!glyph_.isNull()) {
        glyph_.paint(&painter, QRect(x, (height() - glyphSize) / 2, glyphSize, glyphSize));
        x += glyphWidth;
    }
    // The border and the focus ring may have left their own pens in the painter.
    painter.setPen(textColour);
    painter.setFont(font());
    painter.drawText(QRect(x, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     label);
}
