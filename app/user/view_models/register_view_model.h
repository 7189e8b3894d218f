#pragma once

#include "user/models/credentials_errors.h"
#include "user/view_models/credentials_view_model.h"

#include <optional>

class TextEditingController;

// State of the sign-up form. Every input must hold a text, the e-mail input an
// address, and the confirmation the password; the confirmation is never sent.
class RegisterViewModel : public CredentialsViewModel {
    Q_OBJECT
public:
    explicit RegisterViewModel(UserProvider& session, QObject* parent = nullptr);

    // The inputs' texts, owned here.
    TextEditingController* const email;
    TextEditingController* const username;
    TextEditingController* const password;
    TextEditingController* const passwordConfirmation;

    const std::optional<CredentialsRegisterErrors>& fieldErrors() const { return fieldErrors_; }

    QCoro::Task<> onRegister(std::function<void()> onSuccess)
    {
        return submit(std::move(onSuccess));
    }

protected:
    QCoro::Task<APIResponse<TokenModel>> requestToken() override;
    void clearFieldErrors() override { fieldErrors_.reset(); }
    void setRefused(const QMap<QString, QString>& errors, const QString& generalFallback) override;
    void setUserNotFetched() override;

private:
    std::optional<QString> confirmationError(const QString& confirmation) const;

    std::optional<CredentialsRegisterErrors> fieldErrors_;
};
