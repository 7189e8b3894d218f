/*
 * Builds a card whose header opens and closes a clipped body. Clicks and keys on the header reach
 * the card through its event filter and end in setExpanded, which stores the new state and starts
 * the animation. Each animation value goes to applyProgress, the one place that turns progress
 * into body height, arrow angle and colours. It also reads expanded_, so that flag has to be set
 * before the animation moves.
 */
#include "commons/controls/expansion_tile_card.h"

#include "commons/controls/focus_mark.h"
#include "commons/controls/page_storage.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int headerHeight = 56;
const QColor idleTitle = QColor::fromRgba(Colors::text);
const QColor idleArrow(255, 255, 255, 0x99);
const QColor activeColour = QColor::fromRgba(Colors::accent);

QColor blend(const QColor& from, const QColor& to, double t)
{
    // Each channel, alpha included, moves linearly: from 0.2 to 0.6 at t = 0.5 gives 0.4. t has to
    // stay within 0 to 1 to keep the channels in range.
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

// The header's arrow: points down, turned by the card's progress.
class Arrow : public QWidget {
public:
    explicit Arrow(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(24, 24);
    }
    double turns = 0;
    QColor colour = idleArrow;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the origin in the middle of the widget, the rotation turns the chevron on the spot.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.rotate(turns * 360);
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath chevron;
        chevron.moveTo(-5, -2.5);
        chevron.lineTo(0, 2.5);
        chevron.lineTo(5, -2.5);
        painter.drawPath(chevron);
    }
};
} // namespace

ExpansionTileCard::ExpansionTileCard(const QString& title, QWidget* body, const QString& storageKey,
                                     QWidget* parent)
    : QWidget(parent)
    , header_(new QWidget(this))
    , title_(new QLabel(title, header_))
    , arrow_(new Arrow(header_))
    , clip_(new QWidget(this))
    , body_(body)
    , storageKey_(storageKey)
{
    setObjectName(QStringLiteral("ExpansionTileCard"));
    header_->setObjectName(QStringLiteral("ExpansionTileCardHeader"));
    header_->setCursor(Qt::PointingHandCursor);
    header_->setFocusPolicy(Qt::StrongFocus);
    header_->setFixedHeight(headerHeight);
    header_->installEventFilter(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(TextStyles::font(18, QFont::Medium));
    auto* headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(20, 0, 16, 0);
    headerLayout->addWidget(title_, 1);
    headerLayout->addWidget(arrow_);

    // As a child of clip_, the body is cut off at the clip's edge while it keeps its full height.
    // It is in no layout, so its geometry is set by hand.
    body_->setParent(clip_);
    clip_->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(clip_);

    animation_.setDuration(animationDuration);
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    connect(&animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyProgress(value.toDouble()); });
    // Settles the card exactly on its end state, and hides the body after a collapse, whatever the
    // last animation value was.
    connect(&animation_, &QVariantAnimation::finished, this,
            [this] { applyProgress(expanded_ ? 1.0 : 0.0); });

    // A stored state is applied at once, with no animation and no expandedChanged. Without a key
    // the card starts collapsed.
    expanded_ = !storageKey_.isEmpty() && PageStorage::read(storageKey_).toBool();
    applyProgress(expanded_ ? 1.0 : 0.0);
}

QString ExpansionTileCard::title() const
{
    return title_->text();
}

void ExpansionTileCard::setExpanded(bool expanded)
{
    // Asking for the present state does nothing: no write to the storage, no animation, no signal.
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    if (!storageKey_.isEmpty())
        PageStorage::write(storageKey_, expanded);
    animation_.setDirection(expanded ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // A running animation only changes direction and goes on from where it is: closing at 0.5 runs
    // back from 0.5 instead of jumping to 1.
    if (animation_.state() != QAbstractAnimation::Running)
        animation_.start();
    // The body exists from the first moment of an expansion, so that the
    // focus can move into it while it opens.
    applyProgress(animation_.currentValue().toDouble());
    // The flags in this event name the states that changed, not their new values, so both are set
    // for opening and closing alike.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(header_, changed);
    QAccessible::updateAccessibility(&event);
    emit expandedChanged(expanded);
}

void ExpansionTileCard::applyProgress(double value)
{
    const QEasingCurve easeIn(QEasingCurve::InCubic);
    const double eased = easeIn.valueForProgress(value);
    // Progress 0 alone does not mean collapsed: at the start of an expansion it is 0 too, but
    // expanded_ is already true and the body is shown.
    const bool collapsed = value <= 0 && !expanded_;
    body_->setVisible(!collapsed);
    const int full = body_->sizeHint().height();
    // Only the clip changes height, so the body is uncovered rather than squeezed. With a full
    // height of 200, progress 0.5 eases to 0.125 and shows 25 pixels.
    clip_->setFixedHeight(collapsed ? 0 : static_cast<int>(full * eased));
    body_->setGeometry(0, 0, width(), full);

    auto* arrow = static_cast<Arrow*>(arrow_);
    // A quarter turn when open, 90 degrees clockwise, so the chevron goes from pointing down to
    // pointing left.
    arrow->turns = 0.25 * eased;
    arrow->colour = blend(idleArrow, activeColour, eased);
    arrow->update();
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, blend(idleTitle, activeColour, eased));
    title_->setPalette(palette);
}

bool ExpansionTileCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        setExpanded(!expanded_);
        return true;
    }
    // Other keys fall through to the base class, so Tab still moves the focus.
    if (watched == header_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            setExpanded(!expanded_);
            return true;
        }
    }
    // The card paints the header's focus ring itself, so it has to repaint when the header's focus
    // changes.
    if (watched == header_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // A body that grows or shrinks while open (an error under one of its
    // inputs) gets the height it needs.
    if (watched == clip_ && event->type() == QEvent::LayoutRequest &&
        animation_.state() != QAbstractAnimation::Running)
        applyProgress(expanded_ ? 1.0 : 0.0);
    // The header spans the card, so its resize is the sign to give the body the new width, which
    // no layout does.
    if (watched == header_ && event->type() == QEvent::Resize)
        body_->setGeometry(0, 0, width(), body_->sizeHint().height());
    return QWidget::eventFilter(watched, event);
}

void ExpansionTileCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, QColor::fromRgba(Colors::fieldBackground));
    if (FocusMark::shown(*header_))
        FocusMark::paintRounded(painter, QRectF(header_->geometry()), 10);
}
