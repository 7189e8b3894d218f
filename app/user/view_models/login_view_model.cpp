/*
 * Supplies the sign-in side of the submit sequence in CredentialsViewModel: the input checks, the
 * token request and the errors to show. The form can open with a general message already set, when
 * the session reports that the service was unreachable.
 */
#include "user/view_models/login_view_model.h"

#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "l10n/l10n.h"
#include "user/services/user_service.h"

LoginViewModel::LoginViewModel(UserProvider& session, QObject* parent)
    : CredentialsViewModel(session, parent)
    , email(new TextEditingController({}, this))
    , password(new TextEditingController({}, this))
{
    const L10n l10n;
    checks->add(email, InputChecks::required(l10n.loginEmailValidation(), KeyboardType::email));
    checks->add(password, InputChecks::required(l10n.loginPasswordValidation()));
    if (session.takeServiceUnreachable())
        fieldErrors_ = CredentialsErrors{{}, {}, l10n.errorServiceUnreachable()};
}

QCoro::Task<APIResponse<TokenModel>> LoginViewModel::requestToken()
{
    return UserService::login(email->text().trimmed().toLower(), password->text());
}

void LoginViewModel::setRefused(const QMap<QString, QString>& errors,
                                const QString& generalFallback)
{
    fieldErrors_ = CredentialsErrors::fromErrors(errors);
    // Without any message the form would give no reason for the refusal, so the fallback fills the
    // general one.
    if (!fieldErrors_->email && !fieldErrors_->password && !fieldErrors_->nonFieldErrors)
        fieldErrors_->nonFieldErrors = generalFallback;
}

void LoginViewModel::setUserNotFetched()
{
    fieldErrors_ = CredentialsErrors{{}, {}, L10n().loginFetchUserError()};
}
