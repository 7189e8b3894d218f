#include "user/view_models/register_view_model.h"

#include "l10n/l10n.h"
#include "locator.h"
#include "user/services/user_service.h"
#include "user/view_models/session_start.h"

#include <QPointer>

RegisterViewModel::RegisterViewModel(UserProvider& session, QObject* parent)
    : QObject(parent)
    , session_(session)
{
}

void RegisterViewModel::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

QCoro::Task<> RegisterViewModel::onRegister(std::function<void()> onSuccess)
{
    if (loading_)
        co_return;
    QPointer<RegisterViewModel> self(this);
    setLoading(true);
    if (validateForm && !validateForm()) {
        fieldErrors_.reset();
        setLoading(false);
        co_return;
    }

    const auto response =
        co_await UserService::registerUser(email.trimmed().toLower(), password, username);
    if (!self)
        co_return;
    if (response.hasError) {
        fieldErrors_ = CredentialsRegisterErrors::fromErrors(response.errors);
    } else {
        const bool connected = co_await startSession(&session_, *response.data);
        if (!self)
            co_return;
        if (connected) {
            fieldErrors_.reset();
            onSuccess();
        } else {
            fieldErrors_ =
                CredentialsRegisterErrors{{}, {}, {}, locator().get<L10n>()->registerRequestError()};
        }
    }
    setLoading(false);
}
