/*
 * Stacks a centred sentence over a fixed-size button in one column. The callback is moved into the
 * button, so this widget holds no filter state and leaves it to its creator to decide what
 * clearing means.
 */
#include "builds/views/builds_list_no_match.h"

#include "commons/controls/custom_elevated_button.h"
#include "l10n/l10n.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QVBoxLayout>

BuildsListNoMatch::BuildsListNoMatch(std::function<void()> clearFilters, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("buildsListNoMatch"));
    const L10n l10n;
    auto* line = new QLabel(l10n.buildsListNoMatch());
    line->setObjectName(QStringLiteral("buildsListNoMatchText"));
    // Plain text shows the translated string literally, even if it contains characters that look
    // like markup.
    line->setTextFormat(Qt::PlainText);
    line->setAlignment(Qt::AlignCenter);
    line->setFont(TextStyles::font(16));
    auto* clear = new CustomElevatedButton(l10n.buildsListClearFilters(), std::move(clearFilters));
    clear->setObjectName(QStringLiteral("buildsListNoMatchClear"));
    clear->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 40, 0, 40);
    column->setSpacing(20);
    column->addWidget(line);
    column->addWidget(clear, 0, Qt::AlignHCenter);
}
