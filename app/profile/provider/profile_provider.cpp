/*
 * Holds the shared key list and signals when it changes. A fetch clears the list, turns loading on
 * and fills the list from the answer, while addApiKey and removeApiKey patch it in place without a
 * request. Overlapping fetches are told apart by a number from fetches_, and only the latest one
 * stores its answer.
 */
#include "profile/provider/profile_provider.h"

#include "locator.h"
#include "platform/notifications.h"
#include "profile/profile_logging.h"
#include "profile/services/profile_services.h"
#include "user/provider/user_provider.h"

#include <QPointer>

ProfileProvider::ProfileProvider(QObject* parent)
    : QObject(parent)
{
}

void ProfileProvider::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

void ProfileProvider::updateProviders(UserProvider& userProvider)
{
    if (userProvider.connectedUser())
        fetchApiKeys();
}

QCoro::Task<APIResponse<QStringList>> ProfileProvider::fetchApiKeys()
{
    QPointer<ProfileProvider> self(this);
    const quint64 fetch = fetches_.start();
    apiKeys_.reset();
    setLoading(true);
    auto response = co_await ProfileServices::fetchApiKeys();
    // Loading stays on when a newer fetch has begun, as that one will end it.
    if (!self || !fetches_.isLatest(fetch))
        co_return response;
    if (response.hasError) {
        qCDebug(lcProfile).noquote() << "ApiKeys list not retrieved" << response.detail;
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
    } else {
        apiKeys_ = *response.data;
    }
    // Comes last, so that one signal announces both the end of loading and its outcome.
    setLoading(false);
    co_return response;
}

void ProfileProvider::addApiKey(const QString& key)
{
    // Without a list, a lone key would pass for the complete one.
    if (!apiKeys_)
        return;
    apiKeys_->append(key);
    emit changed();
}

void ProfileProvider::removeApiKey(const QString& key)
{
    if (!apiKeys_)
        return;
    apiKeys_->removeAll(key);
    emit changed();
}
