#pragma once

#include "user/models/credentials_errors.h"
#include "user/view_models/credentials_view_model.h"

#include <optional>

class TextEditingController;

// State of the sign-in form: its inputs, which must hold an e-mail address and
// a password, and the field errors of the last refused sign-in.
class LoginViewModel : public CredentialsViewModel {
    Q_OBJECT
public:
    explicit LoginViewModel(UserProvider& session, QObject* parent = nullptr);

    // The inputs' texts, owned here.
    TextEditingController* const email;
    TextEditingController* const password;

    const std::optional<CredentialsErrors>& fieldErrors() const { return fieldErrors_; }

    QCoro::Task<> onLogin(std::function<void()> onSuccess) { return submit(std::move(onSuccess)); }

protected:
    QCoro::Task<APIResponse<TokenModel>> requestToken() override;
    void clearFieldErrors() override { fieldErrors_.reset(); }
    void setRefused(const QMap<QString, QString>& errors, const QString& generalFallback) override;
    void setUserNotFetched() override;

private:
    std::optional<CredentialsErrors> fieldErrors_;
};
