#include "user/view_models/register_view_model.h"

#include "l10n/l10n.h"
#include "user/services/user_service.h"

RegisterViewModel::RegisterViewModel(UserProvider& session, QObject* parent)
    : CredentialsViewModel(session, parent)
{
}

QCoro::Task<APIResponse<TokenModel>> RegisterViewModel::requestToken()
{
    return UserService::registerUser(email.trimmed().toLower(), password, username);
}

void RegisterViewModel::setRefused(const QMap<QString, QString>& errors,
                                   const QString& generalFallback)
{
    fieldErrors_ = CredentialsRegisterErrors::fromErrors(errors);
    if (!fieldErrors_->email && !fieldErrors_->username && !fieldErrors_->password &&
        !fieldErrors_->nonFieldErrors)
        fieldErrors_->nonFieldErrors = generalFallback;
}

void RegisterViewModel::setUserNotFetched()
{
    fieldErrors_ = CredentialsRegisterErrors{{}, {}, {}, L10n().registerRequestError()};
}
