/*
 * Keeps the application list in step with the session and with the developer accounts held by
 * AppleProvider. updateProviders decides whether to fetch, wait or show a failure;
 * fetchApplications clears the list first, while refreshApplications swaps it quietly. Both take
 * their number from the same counter, so the answer of a superseded call is dropped. After each
 * wait the object's own survival is checked before its members are used.
 */
#include "apple_development/provider/applications_provider.h"

#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/list_feedback.h"
#include "apple_development/services/apple_logging.h"
#include "apple_development/services/application_services.h"
#include "user/provider/user_provider.h"

ApplicationsProvider::ApplicationsProvider(QObject* parent)
    : QObject(parent)
{
}

void ApplicationsProvider::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

bool ApplicationsProvider::hasApplications() const
{
    return applications_ && !applications_->isEmpty();
}

void ApplicationsProvider::updateProviders(UserProvider& userProvider, AppleProvider& appleProvider)
{
    userProvider_ = &userProvider;
    appleProvider_ = &appleProvider;
    // An empty account list counts as present: what matters is that the accounts' fetch succeeded,
    // not that it found any.
    const bool accountsPresent = appleProvider.developerAccounts().has_value();
    if (userProvider.connectedUser() && accountsPresent)
        fetchApplications();
    // A fetch started above has already set the loading flag and notified, so nothing may
    // overwrite that here. Without a connected user the state is left as it was.
    if (accountsPresent)
        return;
    // Without accounts there is nothing to fetch yet: wait while they are being
    // fetched, and show the failure when their fetch has failed.
    if (!appleProvider.loading())
        applications_.reset();
    // With accounts still loading, this shows loading and keeps the present list. With their fetch
    // failed, the list is none and loading is false, which is the failed state. The call also
    // announces the reset above.
    setLoading(appleProvider.loading());
}

QCoro::Task<APIResponse<QList<Application>>> ApplicationsProvider::fetchApplications()
{
    QPointer<ApplicationsProvider> self(this);
    const quint64 fetch = fetches_.start();
    applications_.reset();
    setLoading(true);
    auto response = co_await ApplicationServices::getApplicationList();
    if (!self || !fetches_.isLatest(fetch))
        co_return response;
    if (response.hasError)
        ListFeedback::failed("fetching the applications", response.detail);
    else
        applications_ = *response.data;
    setLoading(false);
    co_return response;
}

QCoro::Task<> ApplicationsProvider::refreshApplications()
{
    // A refresh during a running fetch would take over as the latest call. That fetch would then
    // return early and never lower the loading flag.
    if (!applications_ || loading_)
        co_return;
    QPointer<ApplicationsProvider> self(this);
    const quint64 fetch = fetches_.start();
    const auto response = co_await ApplicationServices::getApplicationList();
    // A full fetch begun during the wait makes this answer stale, and it must not overwrite the
    // newer state.
    if (!self || !fetches_.isLatest(fetch))
        co_return;
    if (response.hasError) {
        // Logged without a toast, as the list on screen remains usable.
        qCWarning(lcApple).noquote() << "Applications not refreshed:" << response.detail;
        co_return;
    }
    applications_ = *response.data;
    // Emitted directly, because a refresh leaves the loading flag alone and so does not pass
    // through setLoading.
    emit changed();
}

QCoro::Task<APIResponse<bool>> ApplicationsProvider::deleteApplication(QString key)
{
    QPointer<ApplicationsProvider> self(this);
    setLoading(true);
    auto response = co_await ApplicationServices::applicationDelete(key);
    if (!self)
        co_return response;
    if (response.hasError) {
        ListFeedback::failed("deleting an application", response.detail);
    } else {
        // A fetch running alongside may have cleared the list, in which case there is nothing to
        // remove from.
        if (applications_)
            applications_->removeIf(
                [&key](const Application& application) { return application.key == key; });
        ListFeedback::deleted();
    }
    setLoading(false);
    co_return response;
}
