#include "user/view_models/login_view_model.h"

#include "l10n/l10n.h"
#include "locator.h"
#include "user/services/user_service.h"

LoginViewModel::LoginViewModel(UserProvider& session, QObject* parent)
    : CredentialsViewModel(session, parent)
{
}

QCoro::Task<APIResponse<TokenModel>> LoginViewModel::requestToken()
{
    return UserService::login(email.trimmed().toLower(), password);
}

void LoginViewModel::setRefused(const QMap<QString, QString>& errors)
{
    fieldErrors_ = CredentialsErrors::fromErrors(errors);
}

void LoginViewModel::setUserNotFetched()
{
    fieldErrors_ = CredentialsErrors{{}, {}, locator().get<L10n>()->loginFetchUserError()};
}
