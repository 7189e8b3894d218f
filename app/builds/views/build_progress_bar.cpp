#include "builds/views/build_progress_bar.h"

#include "l10n/l10n.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {

QLabel* step(const QString& text, bool highlighted)
{
    auto* label = new QLabel(text);
    QFont font = TextStyles::font(15, highlighted ? QFont::DemiBold : QFont::Normal);
    font.setUnderline(highlighted);
    label->setFont(font);
    label->setStyleSheet(highlighted ? QStringLiteral("color: #2196F3;")
                                     : QStringLiteral("color: white;"));
    label->setProperty("highlighted", highlighted);
    return label;
}

QLabel* separator()
{
    auto* label = new QLabel(QStringLiteral("›"));
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.5);"));
    return label;
}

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

BuildProgressBar::BuildProgressBar(const Build& build, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BuildProgressBar"));
    setFixedHeight(50);
    const L10n texts;
    const std::optional<BuildStatusCode>& code = build.statusCode;
    const bool configuration = build.isConfiguration();

    auto* row = new QWidget;
    auto* steps = new QHBoxLayout(row);
    steps->setContentsMargins(16, 0, 16, 0);
    steps->setSpacing(10);
    steps->addWidget(step(texts.buildDetailStatusCreation(), code == BuildState::created));
    steps->addWidget(separator());
    steps->addWidget(step(texts.buildDetailStatusInProgress(), code == BuildState::inProgress));
    if (configuration) {
        steps->addWidget(separator());
        steps->addWidget(
            step(texts.buildDetailStatusConfigurationRemote(), code == BuildState::config));
    }
    steps->addWidget(separator());
    const QString last = isEndCode(code) ? build.status.value_or(QString())
                         : configuration ? texts.buildDetailStatusStopped()
                                         : QStringLiteral("Success");
    steps->addWidget(step(last, isEndCode(code)));

    auto* scroll = new QScrollArea;
    scroll->setWidget(row);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(scroll);
    setMinimumWidth(std::min(row->sizeHint().width() + 4, 520));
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
