/*
 * Shows a build's stages as a row of labels inside a frame and marks the one its status code
 * stands for. The constructor lays the labels out once in a horizontally scrolling row; setBuild
 * then moves the highlight, shows or hides the remote configuration step and names the last step.
 * Since these changes alter the width of the row, setBuild ends by renewing the minimum width and
 * having the parent layout ask for the size again.
 */
#include "builds/views/build_progress_bar.h"

#include "l10n/l10n.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {

void highlight(QLabel* step, bool highlighted)
{
    // The label's own property remembers its state, so unchanged steps are not restyled. A new
    // label has no such property, and an invalid value also reads as false; without the validity
    // check the first call with false would return early and leave the label without its font and
    // colour.
    const QVariant current = step->property("highlighted");
    if (current.isValid() && current.toBool() == highlighted)
        return;
    QFont font = TextStyles::font(15, highlighted ? QFont::DemiBold : QFont::Normal);
    font.setUnderline(highlighted);
    step->setFont(font);
    step->setStyleSheet(highlighted ? QStringLiteral("color: #2196F3;")
                                    : QStringLiteral("color: white;"));
    step->setProperty("highlighted", highlighted);
}

QLabel* step(const QString& text = {})
{
    auto* label = new QLabel(text);
    highlight(label, false);
    return label;
}

QLabel* separator()
{
    auto* label = new QLabel(QStringLiteral("›"));
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.5);"));
    return label;
}

// A missing code equals none of these states and so does not count as ended.
bool isEndCode(const std::optional<BuildStatusCode>& code)
{
    for (const BuildState end : {BuildState::succeeded, BuildState::failed, BuildState::stopped,
                                 BuildState::archived, BuildState::deleted}) {
        if (code == end)
            return true;
    }
    return false;
}

} // namespace

BuildProgressBar::BuildProgressBar(QWidget* parent)
    : QWidget(parent)
    , row_(new QWidget)
    , scroll_(new QScrollArea)
{
    setObjectName(QStringLiteral("BuildProgressBar"));
    setFixedHeight(50);
    const L10n texts;
    creation_ = step(texts.buildDetailStatusCreation());
    inProgress_ = step(texts.buildDetailStatusInProgress());
    // This separator is kept in a member because it is hidden together with the remote step;
    // otherwise two separators would stand side by side.
    remoteSeparator_ = separator();
    remote_ = step(texts.buildDetailStatusConfigurationRemote());
    end_ = step();
    auto* steps = new QHBoxLayout(row_);
    steps->setContentsMargins(16, 0, 16, 0);
    steps->setSpacing(10);
    for (QLabel* label :
         {creation_, separator(), inProgress_, remoteSeparator_, remote_, separator(), end_})
        steps->addWidget(label);

    // The row already has its layout here, as QScrollArea requires: a layout added after setWidget
    // would leave the row invisible. The scroll area takes ownership of the row.
    scroll_->setWidget(row_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(scroll_);
}

// The scroll area keeps the first size of the steps it is asked for, and the
// steps change: the bar asks them each time, as wide as a scroll area lets them.
QSize BuildProgressBar::sizeHint() const
{
    // With a font height of 17 the limit is 612: steps 500 wide give a hint of 502, steps 900 wide
    // give 614. The 2 added pixels are the layout's margins.
    const int steps = std::min(row_->sizeHint().width(), 36 * scroll_->fontMetrics().height());
    return {steps + 2, height()};
}

// At most one step is highlighted, and none when the code is missing or matches no step.
void BuildProgressBar::setBuild(const Build& build)
{
    const std::optional<BuildStatusCode>& code = build.statusCode;
    const bool configuration = build.isConfiguration();
    highlight(creation_, code == BuildState::created);
    highlight(inProgress_, code == BuildState::inProgress);
    remoteSeparator_->setVisible(configuration);
    remote_->setVisible(configuration);
    highlight(remote_, code == BuildState::config);
    const bool ended = isEndCode(code);
    // An ended build shows its own status here. Before that the label names the expected end:
    // stopped for a configuration build, success for others.
    end_->setText(ended           ? build.status.value_or(QString())
                  : configuration ? L10n().buildDetailStatusStopped()
                                  : QStringLiteral("Success"));
    highlight(end_, ended);
    // Measured last, because the text, the highlight and the hidden steps all change the width.
    // Steps 400 wide give a minimum of 404; steps 700 wide stop at 520 and can be scrolled.
    setMinimumWidth(std::min(row_->sizeHint().width() + 4, 520));
    updateGeometry();
}

void BuildProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.setPen(QPen(QColor(255, 255, 255, 0x80), 1));
    painter.drawPath(path);
}
