/*
 * Supplies the sign-up side of the submit sequence in CredentialsViewModel. The form's checks run
 * before requestToken, so the confirmation has been compared with the password by the time the
 * account is requested. A refusal is kept per field, with a general message when no field has one.
 */
#include "user/view_models/register_view_model.h"

#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "l10n/l10n.h"
#include "user/services/user_service.h"

RegisterViewModel::RegisterViewModel(UserProvider& session, QObject* parent)
    : CredentialsViewModel(session, parent)
    , email(new TextEditingController({}, this))
    , username(new TextEditingController({}, this))
    , password(new TextEditingController({}, this))
    , passwordConfirmation(new TextEditingController({}, this))
{
    const L10n l10n;
    checks->add(username, InputChecks::required(l10n.registerUsernameValidation()));
    checks->add(email, InputChecks::required(l10n.registerEmailValidation(), KeyboardType::email));
    checks->add(password, InputChecks::required(l10n.registerPasswordValidation()));
    // The check reads the password input when it runs, so it compares with the text of that moment
    // and not with the one at construction.
    checks->add(passwordConfirmation,
                [this](const QString& text) { return confirmationError(text); });
}

std::optional<QString> RegisterViewModel::confirmationError(const QString& confirmation) const
{
    const L10n l10n;
    // Tested first, because two empty inputs are equal and would otherwise pass as a match.
    if (confirmation.isEmpty())
        return l10n.registerPasswordConfirmValidation();
    // Compared exactly, without trimming: "abc " does not confirm "abc".
    if (confirmation != password->text())
        return l10n.registerPasswordsDoNotMatch();
    return std::nullopt;
}

QCoro::Task<APIResponse<TokenModel>> RegisterViewModel::requestToken()
{
    // Only the e-mail is trimmed and lowercased; the username and the password go as typed.
    return UserService::registerUser(email->text().trimmed().toLower(), password->text(),
                                     username->text());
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
