#include "user/view_models/register_view_model.h"

#include "l10n/l10n.h"
#include "locator.h"
#include "user/services/user_service.h"

RegisterViewModel::RegisterViewModel(UserProvider& session, QObject* parent)
    : CredentialsViewModel(session, parent)
{
}

QCoro::Task<APIResponse<TokenModel>> RegisterViewModel::requestToken()
{
    return UserService::registerUser(email.trimmed().toLower(), password, username);
}

void RegisterViewModel::setRefused(const QMap<QString, QString>& errors)
{
    fieldErrors_ = CredentialsRegisterErrors::fromErrors(errors);
}

void RegisterViewModel::setUserNotFetched()
{
    fieldErrors_ = CredentialsRegisterErrors{{}, {}, {}, locator().get<L10n>()->registerRequestError()};
}
