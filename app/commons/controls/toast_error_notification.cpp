/*
 * Builds an error card by handing ToastNotification a localized generic title and the theme's
 * error colour; sizing, painting and fading are all inherited.
 */
#include "commons/controls/toast_error_notification.h"

#include "l10n/l10n.h"
#include "styles/colors.h"

ToastErrorNotification::ToastErrorNotification(const QString& message,
                                               std::chrono::milliseconds duration, QWidget* parent)
    : ToastNotification(L10n().genericErrorTitle(), message, QColor::fromRgba(Colors::error),
                        duration, parent)
{
    setObjectName(QStringLiteral("ToastErrorNotification"));
}
