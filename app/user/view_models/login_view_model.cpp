#include "user/view_models/login_view_model.h"

#include "l10n/l10n.h"
#include "locator.h"
#include "user/services/user_service.h"
#include "user/view_models/session_start.h"

#include <QPointer>

LoginViewModel::LoginViewModel(UserProvider& session, QObject* parent)
    : QObject(parent)
    , session_(session)
{
}

void LoginViewModel::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

QCoro::Task<> LoginViewModel::onLogin(std::function<void()> onSuccess)
{
    if (loading_)
        co_return;
    QPointer<LoginViewModel> self(this);
    setLoading(true);
    if (validateForm && !validateForm()) {
        fieldErrors_.reset();
        setLoading(false);
        co_return;
    }

    const auto response = co_await UserService::login(email.trimmed().toLower(), password);
    if (!self)
        co_return;
    if (response.hasError) {
        fieldErrors_ = CredentialsErrors::fromErrors(response.errors);
    } else {
        const bool connected = co_await startSession(&session_, *response.data);
        if (!self)
            co_return;
        if (connected) {
            fieldErrors_.reset();
            onSuccess();
        } else {
            fieldErrors_ = CredentialsErrors{{}, {}, locator().get<L10n>()->loginFetchUserError()};
        }
    }
    setLoading(false);
}
