/*
 * Measures and paints a card with a centred title and an optional message under it. sizeFor() and
 * paintContent() share textBox(), the fonts and the spacing constants, so that the reported size
 * leaves room for the painted text; a change to the spacing in one has to be carried to the other.
 * The widget is larger than the visible card, and the halo is drawn in the border around it.
 */
#include "commons/controls/toast_notification.h"

#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int padding = 15;
constexpr int shadow = 12;
constexpr int gap = 4;
constexpr int preferredWidth = 420;
// Built on first use rather than at program start, when the QGuiApplication that fonts need does
// not exist yet.
const QFont& titleFont()
{
    static const QFont font = TextStyles::font(16, QFont::Bold);
    return font;
}
const QFont& messageFont()
{
    static const QFont font = TextStyles::font(13, QFont::Bold);
    return font;
}
} // namespace

ToastNotification::ToastNotification(const QString& title, const QString& message,
                                     std::optional<QColor> background,
                                     std::chrono::milliseconds duration, QWidget* parent)
    : Toast(duration, Placement::top, parent)
    , title_(title)
    , message_(message)
    , background_(background.value_or(Qt::white))
{
    setObjectName(QStringLiteral("ToastNotification"));
    setAccessibleName(title_);
    setAccessibleDescription(message_);
}

QRect ToastNotification::textBox(const QString& text, const QFont& font, int width) const
{
    // The width decides where lines wrap; the height of 10000 is only ample room, and the result
    // is as tall as the wrapped lines.
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 10000),
                                           Qt::AlignHCenter | Qt::TextWordWrap, text);
}

QSize ToastNotification::sizeFor(int maxWidth) const
{
    // With maxWidth 420 or more the text gets 420 - 2 * (15 + 12) = 366 pixels, with maxWidth 300
    // it gets 246.
    const int textWidth = std::min(preferredWidth, maxWidth) - 2 * (padding + shadow);
    const QRect title = textBox(title_, titleFont(), textWidth);
    int width = title.width();
    int height = title.height();
    if (!message_.isEmpty()) {
        const QRect message = textBox(message_, messageFont(), textWidth);
        width = std::max(width, message.width());
        height += gap + message.height();
    }
    // Short texts still get 220 pixels, which makes the widget at least 274 wide whatever maxWidth
    // is.
    width = std::max(width, 220);
    return {width + 2 * (padding + shadow), height + 2 * (padding + shadow)};
}

void ToastNotification::paintContent(QPainter& painter)
{
    // Shifted up by 4 pixels: 8 remain above the card and 16 below, where the halo reaches
    // further.
    const QRectF card = QRectF(rect()).adjusted(shadow, shadow - 4, -shadow, -shadow - 4);
    painter.setPen(Qt::NoPen);
    // Six faint layers, from step 12 down to 2, overlap. Just below the card all six add up, at
    // the outer edge only one remains, so the shadow fades outwards.
    for (int step = shadow; step > 0; step -= 2) {
        QPainterPath halo;
        halo.addRoundedRect(card.adjusted(-step, -step + 6, step, step + 2), 10 + step, 10 + step);
        painter.fillPath(halo, QColor(0, 0, 0, 10));
    }
    QPainterPath path;
    path.addRoundedRect(card, 10, 10);
    painter.fillPath(path, background_);

    const QRect content = card.toRect().adjusted(padding, padding, -padding, -padding);
    painter.setPen(QColor::fromRgba(Colors::toastText));
    painter.setFont(titleFont());
    // Measured again at the painted width, because the height of the wrapped title decides where
    // the message starts.
    const QRect title = textBox(title_, titleFont(), content.width());
    painter.drawText(QRect(content.x(), content.y(), content.width(), title.height()),
                     Qt::AlignHCenter | Qt::TextWordWrap, title_);
    if (message_.isEmpty())
        return;
    painter.setFont(messageFont());
    painter.drawText(QRect(content.x(), content.y() + title.height() + gap, content.width(),
                           content.height() - title.height() - gap),
                     Qt::AlignHCenter | Qt::TextWordWrap, message_);
}
