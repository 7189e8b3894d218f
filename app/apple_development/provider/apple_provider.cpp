/*
 * Fetches and deletes developer accounts and holds the resulting list for its listeners. A fetch
 * clears the list, raises the loading flag, waits for the service, then stores the answer and
 * lowers the flag. Either call can outlive this object, so members are touched after a wait only
 * once the guarded pointer has been checked.
 */
#include "apple_development/provider/apple_provider.h"

#include "apple_development/provider/list_feedback.h"
#include "apple_development/services/apple_services.h"
#include "user/provider/user_provider.h"

AppleProvider::AppleProvider(QObject* parent)
    : QObject(parent)
{
}

void AppleProvider::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

bool AppleProvider::hasDeveloperAccounts() const
{
    return developerAccounts_ && !developerAccounts_->isEmpty();
}

void AppleProvider::updateProviders(UserProvider& userProvider)
{
    userProvider_ = &userProvider;
    // The task is not awaited: it starts running at the call and goes on without its handle, and
    // the outcome shows through `changed`.
    if (userProvider.connectedUser())
        fetchDeveloperAccounts();
}

QCoro::Task<APIResponse<QList<DeveloperAccount>>> AppleProvider::fetchDeveloperAccounts()
{
    QPointer<AppleProvider> self(this);
    const quint64 fetch = fetches_.start();
    developerAccounts_.reset();
    setLoading(true);
    auto response = co_await AppleServices::getDeveloperAccountList();
    // When fetches overlap, only the newest may write the list or end the loading state. An older
    // one still hands its response to its own caller.
    if (!self || !fetches_.isLatest(fetch))
        co_return response;
    if (response.hasError)
        ListFeedback::failed("fetching the developer accounts", response.detail);
    else
        developerAccounts_ = *response.data;
    // Comes after the list is updated, because this call emits the `changed` that makes listeners
    // read it.
    setLoading(false);
    co_return response;
}

QCoro::Task<APIResponse<bool>> AppleProvider::deleteDeveloperAccount(QString key)
{
    QPointer<AppleProvider> self(this);
    setLoading(true);
    auto response = co_await AppleServices::developerAccountDelete(key);
    if (!self)
        co_return response;
    if (response.hasError) {
        ListFeedback::failed("deleting a developer account", response.detail);
    } else {
        // The list may be none by now, since a fetch can have cleared it during the wait.
        if (developerAccounts_)
            developerAccounts_->removeIf(
                [&key](const DeveloperAccount& account) { return account.key == key; });
        ListFeedback::deleted();
    }
    setLoading(false);
    co_return response;
}
