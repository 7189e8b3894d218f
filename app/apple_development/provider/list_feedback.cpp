/*
 * Reports the outcome of list calls to the user as toasts, and failures to the log as well. The
 * toasts depend on a Notifications object in the locator and are skipped when none is registered,
 * while the log line is written either way.
 */
#include "apple_development/provider/list_feedback.h"

#include "apple_development/services/apple_logging.h"
#include "locator.h"
#include "platform/notifications.h"

namespace ListFeedback {

void failed(const char* what, const QString& detail)
{
    // Printed without quoting, so the detail reads as plain text after the action, as in "fetching
    // the applications failed: ...".
    qCWarning(lcApple).noquote() << what << "failed:" << detail;
    if (locator().isRegistered<Notifications>())
        locator().get<Notifications>()->showErrorToast(detail, Notifications::errorDuration);
}

void deleted()
{
    if (locator().isRegistered<Notifications>())
        locator().get<Notifications>()->showToast(QStringLiteral("Delete completed"), {},
                                                  Notifications::Kind::information,
                                                  Notifications::defaultDuration);
}

} // namespace ListFeedback
