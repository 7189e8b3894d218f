/*
 * Keeps the fetched builds list and announces changes to it with one signal. A fetch clears the
 * list, waits for the service and stores the answer only if no later fetch has begun. The list is
 * unset while loading and after an error, which is not the same as an empty list.
 */
#include "builds/provider/build_provider.h"

#include "builds/builds_log.h"
#include "builds/services/build_services.h"
#include "locator.h"
#include "platform/notifications.h"
#include "user/provider/user_provider.h"

BuildProvider::BuildProvider(QObject* parent)
    : QObject(parent)
{
}

// Signals even when the value is the same, because `fetchBuilds` changes the list first and relies
// on this call to announce it.
void BuildProvider::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

void BuildProvider::updateProviders(UserProvider& userProvider)
{
    userProvider_ = &userProvider;
    if (userProvider.isConnected())
        fetchBuilds();
}

QCoro::Task<APIResponse<QList<Build>>> BuildProvider::fetchBuilds()
{
    QPointer<BuildProvider> self(this);
    const quint64 fetch = fetches_.start();
    builds_.reset();
    setLoading(true);
    const APIResponse<QList<Build>> response = co_await BuildServices::getBuilds();
    // The object may be gone after the wait, so `self` is tested before any member is read. An
    // overtaken fetch leaves the loading flag alone, since the later one clears it.
    if (!self || !fetches_.isLatest(fetch))
        co_return response;
    if (response.hasError) {
        qCWarning(lcBuilds).noquote() << "Builds list not retrieved" << response.detail;
        locator().get<Notifications>()->showErrorToast(response.detail,
                                                       Notifications::errorDuration);
    } else {
        // Without a signed-in user (signed out meanwhile) no running build is kept.
        const std::optional<QString> username =
            userProvider_ && userProvider_->connectedUser()
                ? std::optional(userProvider_->connectedUser()->username)
                : std::nullopt;
        // The list is shared with the answer and copied only when a build goes.
        QList<Build> kept = *response.data;
        // Finished builds stay whoever made them; a running one stays only for its creator, so bob
        // does not see ann's. The response returned to the caller is not filtered.
        kept.removeIf([&username](const Build& build) {
            return build.isInProgressOrConfig() && (!username || build.creator != username);
        });
        builds_ = std::move(kept);
    }
    setLoading(false);
    co_return response;
}

void BuildProvider::insertLastBuild(const Build& build)
{
    if (!builds_)
        return;
    builds_->prepend(build);
    emit changed();
}
