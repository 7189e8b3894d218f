/*
 * Draws a build's status as white text on a coloured pill. The constructor takes text and fill
 * colour from the build, sizeHint leaves room for the round ends, and paintEvent fills the pill
 * first so that the label's own painting puts the text on top.
 */
#include "builds/views/build_status_chip.h"

#include "builds/models/build.h"
#include "builds/views/status_color.h"
#include "styles/text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int horizontalPadding = 12;
constexpr int chipHeight = 26;
} // namespace

BuildStatusChip::BuildStatusChip(const Build& build, QWidget* parent)
    : QLabel(build.status.value_or(QStringLiteral("/")), parent)
    , fill_(colorOf(build.statusColor()))
{
    setObjectName(QStringLiteral("buildStatusChip"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFont(TextStyles::font(13, QFont::DemiBold));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
}

QSize BuildStatusChip::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 2 * horizontalPadding, chipHeight};
}

void BuildStatusChip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A radius of half the height makes each end a half circle: 13 at the hinted height of 26.
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(path, fill_);
    // Only one painter may be active on a widget, so this one must end before QLabel opens its
    // own.
    painter.end();
    QLabel::paintEvent(event);
}
