#pragma once

#include "user/models/credentials_errors.h"
#include "user/view_models/credentials_view_model.h"

#include <optional>

// State of the sign-up form. The confirmation input only takes part in the
// form's validation; it is never sent.
class RegisterViewModel : public CredentialsViewModel {
    Q_OBJECT
public:
    explicit RegisterViewModel(UserProvider& session, QObject* parent = nullptr);

    QString email;
    QString username;
    QString password;
    QString passwordConfirmation;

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
    std::optional<CredentialsRegisterErrors> fieldErrors_;
};
