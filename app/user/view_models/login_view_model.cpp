#include "user/view_models/login_view_model.h"

#include "l10n/l10n.h"
#include "user/services/user_service.h"

LoginViewModel::LoginViewModel(UserProvider& session, QObject* parent)
    : CredentialsViewModel(session, parent)
{
    if (session.takeServiceUnreachable())
        fieldErrors_ = CredentialsErrors{{}, {}, L10n().errorServiceUnreachable()};
}

QCoro::Task<APIResponse<TokenModel>> LoginViewModel::requestToken()
{
    return UserService::login(email.trimmed().toLower(), password);
}

void LoginViewModel::setRefused(const QMap<QString, QString>& errors,
                                const QString& generalFallback)
{
    fieldErrors_ = CredentialsErrors::fromErrors(errors);
    if (!fieldErrors_->email && !fieldErrors_->password && !fieldErrors_->nonFieldErrors)
        fieldErrors_->nonFieldErrors = generalFallback;
}

void LoginViewModel::setUserNotFetched()
{
    fieldErrors_ = CredentialsErrors{{}, {}, L10n().loginFetchUserError()};
}
