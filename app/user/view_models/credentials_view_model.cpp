/*
 * Runs a submit as a chain of awaited steps: the input checks, the subclass's token request, the
 * start of the session, then the caller's onSuccess. The subclass makes the request and keeps the
 * errors, while this class keeps the order and the busy flag. The object may be destroyed during a
 * wait, so the code tests a QPointer before it touches a member again.
 */
#include "user/view_models/credentials_view_model.h"

#include "commons/forms/input_checks.h"
#include "l10n/l10n.h"
#include "user/services/token_manager.h"

#include <QPointer>

namespace {

// Stores and registers the new token, then fetches the user. True when the
// session has a user afterwards.
QCoro::Task<bool> startSession(UserProvider* session, TokenModel token)
{
    QPointer<UserProvider> guard(session);
    co_await TokenManager::writeToken(token);
    if (!guard)
        co_return false;
    co_await session->fetchCurrentUser();
    co_return guard && session->isConnected();
}

} // namespace

CredentialsViewModel::CredentialsViewModel(UserProvider& session, QObject* parent)
    : QObject(parent)
    , checks(new InputChecks(this))
    , session_(session)
{
    connect(checks, &InputChecks::changed, this, &CredentialsViewModel::changed);
}

// Emits changed on each call, so the field errors must be set or cleared before it for listeners
// to see them.
void CredentialsViewModel::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

QCoro::Task<> CredentialsViewModel::submit(std::function<void()> onSuccess)
{
    if (loading_)
        co_return;
    QPointer<CredentialsViewModel> self(this);
    // Set before the first wait, so that a second submit meanwhile returns at the test above.
    setLoading(true);
    if (!checks->checkAll()) {
        clearFieldErrors();
        setLoading(false);
        co_return;
    }

    const auto response = co_await requestToken();
    if (!self)
        co_return;
    if (response.hasError) {
        setRefused(response.errors,
                   response.detail.isEmpty() ? L10n().errorServiceUnreachable() : response.detail);
    } else {
        const bool connected = co_await startSession(&session_, *response.data);
        if (!self)
            co_return;
        if (connected) {
            clearFieldErrors();
            onSuccess();
            // Success leaves the screen: its state object may be gone now.
            if (!self)
                co_return;
        } else {
            setUserNotFetched();
        }
    }
    setLoading(false);
}
