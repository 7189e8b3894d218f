/*
 * Measures a wrapped text and paints it on a rounded box, in a font and colours chosen by the
 * kind. sizeFor() measures with the font, padding and wrapping that paintContent() draws with, so
 * a toast given that size holds its whole text.
 */
#include "commons/controls/text_toast.h"

#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int horizontalPadding = 24;
constexpr int verticalPadding = 12;
} // namespace

TextToast::TextToast(const QString& text, Kind kind, std::chrono::milliseconds duration,
                     QWidget* parent)
    : Toast(duration, Placement::centre, parent)
    , text_(text)
    , kind_(kind)
    , font_(kind == Kind::red ? TextStyles::font(20, QFont::Bold) : TextStyles::font(14))
{
    setObjectName(kind == Kind::red ? QStringLiteral("RedToast") : QStringLiteral("TextToast"));
    setAccessibleName(text_);
}

QRect TextToast::textBox(int maxWidth) const
{
    // The box is at most 560 wide with its padding: a limit of 800 leaves 560 - 48 = 512 for the
    // text, one of 400 leaves 352. The height of 10000 just leaves the lines room.
    return QFontMetrics(font_).boundingRect(
        QRect(0, 0, std::min(maxWidth, 560) - 2 * horizontalPadding, 10000),
        Qt::AlignHCenter | Qt::TextWordWrap, text_);
}

QSize TextToast::sizeFor(int maxWidth) const
{
    const QRect box = textBox(maxWidth);
    // A text measured as 200 by 40 gives a toast of 248 by 64.
    return {box.width() + 2 * horizontalPadding, box.height() + 2 * verticalPadding};
}

void TextToast::paintContent(QPainter& painter)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(
        path, QColor::fromRgba(kind_ == Kind::red ? Colors::error : Colors::toastBackground));
    painter.setPen(kind_ == Kind::red ? QColor(Qt::white) : QColor::fromRgba(Colors::text));
    painter.setFont(font_);
    painter.drawText(
        rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
        Qt::AlignCenter | Qt::TextWordWrap, text_);
}
