/*
 * A clickable card with an illustration above a title and a call to action. The labels are child
 * widgets in a layout, while the background, focus outline and illustration are painted by the
 * card itself. Hover and focus events start an animation that changes the illustration's height,
 * and each step of it requests a repaint.
 */
#include "builds/views/welcome_card.h"

#include "commons/controls/focus_mark.h"
#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

constexpr int cardWidth = 280;
constexpr int margin = 20;

QLabel* cardLabel(const QString& text, const QFont& font, const QColor& colour)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    // Mouse events pass through the label to the card, so a click on the text presses the button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

WelcomeCard::WelcomeCard(const QString& illustration, const QString& text, QWidget* parent)
    : PressableButton(parent)
    , illustration_(new QSvgRenderer(illustration, this))
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Without this attribute Qt sends no HoverEnter or HoverLeave, which event() relies on.
    setAttribute(Qt::WA_Hover);
    setFixedWidth(cardWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(10);
    // Reserves the illustration's full grown height, so the text below doesn't move while it
    // grows.
    column->addSpacing(illustrationGrownHeight);
    QLabel* title =
        cardLabel(text, TextStyles::font(18, QFont::Medium), QColor::fromRgba(Colors::heading));
    title->setObjectName(QStringLiteral("welcomeCardText"));
    title->setWordWrap(true);
    // Always two lines high, so cards with short and long titles keep the same layout.
    title->setFixedHeight(2 * title->fontMetrics().lineSpacing());
    column->addWidget(title);
    const TextStyle clickable = TextStyles::textMessageClickable();
    QFont startFont = clickable.font;
    startFont.setPixelSize(16);
    startFont.setUnderline(clickable.underlined);
    QLabel* start = cardLabel(L10n().buildsListWelcomeStartNow(), startFont, clickable.color);
    start->setObjectName(QStringLiteral("welcomeCardStartNow"));
    column->addWidget(start);

    growth_.setDuration(100);
    connect(&growth_, &QVariantAnimation::valueChanged, this, [this](const QVariant& height) {
        illustrationHeight_ = height.toDouble();
        update();
    });
}

bool WelcomeCard::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::FocusIn:
        growIllustration(true);
        break;
    case QEvent::HoverLeave:
    case QEvent::FocusOut:
        // Losing one of hover and focus shrinks the illustration only if the other is gone too: a
        // focused card stays grown when the mouse leaves.
        growIllustration(underMouse() || hasFocus());
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void WelcomeCard::growIllustration(bool grown)
{
    const double target = grown ? illustrationGrownHeight : illustrationRestHeight;
    // An animation already heading for this target is left alone; restarting it would stretch out
    // its duration.
    if (growth_.state() == QAbstractAnimation::Running && growth_.endValue().toDouble() == target)
        return;
    growth_.stop();
    // Starting from the current height lets a reversal halfway through continue without a jump.
    growth_.setStartValue(illustrationHeight_);
    growth_.setEndValue(target);
    growth_.start();
}

void WelcomeCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1 leaves room for the outer half of the 2-wide focus pen, which is centred on
    // the outline.
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(card, 16, 16);
    painter.fillPath(outline, QColor(255, 255, 255, underMouse() || isDown() ? 0x14 : 0x0A));
    if (FocusMark::shown(*this)) {
        painter.setPen(QPen(QColor::fromRgba(Colors::accent), 2));
        painter.drawPath(outline);
    }

    const QSizeF natural = illustration_->defaultSize();
    const double height = illustrationHeight_;
    // Width follows the drawing's proportions: a natural size of 200 by 100 at height 80 gives
    // 160. A drawing without a height is treated as square, which avoids dividing by zero.
    const double width =
        natural.height() > 0 ? natural.width() * height / natural.height() : height;
    // The centre is that of the reserved band, not of the current height, so the illustration
    // grows evenly in all directions.
    const QPointF centre(card.center().x(), margin + illustrationGrownHeight / 2.0);
    illustration_->render(&painter,
                          QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height));
}
