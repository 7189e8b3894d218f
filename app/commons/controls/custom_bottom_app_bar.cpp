#include "commons/controls/custom_bottom_app_bar.h"

#include "l10n/l10n.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int barHeight = 36;
constexpr int versionRightMargin = 43;

QLabel* barLabel(const QString& text, const QString& name)
{
    auto* label = new QLabel(text);
    // Plain text keeps any markup characters in the strings from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setFont(TextStyles::font(13));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

CustomBottomAppBar::CustomBottomAppBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CustomBottomAppBar"));
    setFixedHeight(barHeight);
    const L10n l10n;
    // Both texts share one cell so the copyright stays centred on the whole bar.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(versionRightMargin, 0, versionRightMargin, 0);
    layout->addWidget(barLabel(l10n.bottomCopyright(), QStringLiteral("copyright")), 0, 0,
                      Qt::AlignCenter);
    layout->addWidget(
        barLabel(l10n.bottomVersion(QStringLiteral(QUORIX_VERSION)), QStringLiteral("version")), 0,
        0, Qt::AlignRight | Qt::AlignVCenter);
}

void CustomBottomAppBar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(Colors::bottomBar));
}
