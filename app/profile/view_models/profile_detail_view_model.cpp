/*
 * Deletes a key at the service first and in the shared list second, so a failed deletion leaves
 * the row in place. The user learns of either outcome by a toast, the caller by the returned bool.
 */
#include "profile/view_models/profile_detail_view_model.h"

#include "locator.h"
#include "platform/notifications.h"
#include "profile/profile_logging.h"
#include "profile/provider/profile_provider.h"
#include "profile/services/profile_services.h"

#include <QPointer>

ProfileDetailViewModel::ProfileDetailViewModel(ProfileProvider& profileProvider, QObject* parent)
    : QObject(parent)
    , profileProvider_(profileProvider)
{
}

QCoro::Task<bool> ProfileDetailViewModel::onDeleteApiKeySubmit(QString key)
{
    QPointer<ProfileDetailViewModel> self(this);
    const auto response = co_await ProfileServices::deleteApiKey(key);
    // Nothing of this object may be used if it was destroyed during the request.
    if (!self)
        co_return false;
    if (response.hasError) {
        qCDebug(lcProfile).noquote() << "Delete api key " + key + " failed" << response.detail;
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
        emit changed();
        co_return false;
    }
    locator().get<Notifications>()->showToast(
        QStringLiteral("Api Key ") + key.trimmed() + QStringLiteral(" removed"), {},
        Notifications::Kind::information, Notifications::defaultDuration);
    // The key must be passed exactly as listed; only the toast trims it. The provider's own signal
    // then redraws the list.
    profileProvider_.removeApiKey(key);
    co_return true;
}
