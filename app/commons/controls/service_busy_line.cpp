/*
 * Shows or hides itself by the seconds ServiceBusyNotice reports, rereading them at each change
 * signal.
 */
#include "commons/controls/service_busy_line.h"

#include "commons/http/service_busy_notice.h"
#include "l10n/l10n.h"
#include "styles/text_styles.h"

ServiceBusyLine::ServiceBusyLine(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("serviceBusyLine"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFont(TextStyles::font(15));
    connect(&ServiceBusyNotice::instance(), &ServiceBusyNotice::changed, this,
            &ServiceBusyLine::follow);
    // The signal tells only of later changes, so a line created during a wait, or outside one,
    // needs its first state here.
    follow();
}

void ServiceBusyLine::follow()
{
    const std::optional<int> left = ServiceBusyNotice::instance().secondsLeft();
    if (left)
        setText(L10n().serviceBusyRetrying(*left));
    setAccessibleName(text());
    setVisible(left.has_value());
}
