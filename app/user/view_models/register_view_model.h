#pragma once

#include "user/models/credentials_errors.h"
#include "user/provider/user_provider.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

// State of the sign-up form. The confirmation input only takes part in the
// form's validation; it is never sent.
class RegisterViewModel : public QObject {
    Q_OBJECT
public:
    explicit RegisterViewModel(UserProvider& session, QObject* parent = nullptr);

    QString email;
    QString username;
    QString password;
    QString passwordConfirmation;
    std::function<bool()> validateForm;

    bool loading() const { return loading_; }
    const std::optional<CredentialsRegisterErrors>& fieldErrors() const { return fieldErrors_; }

    QCoro::Task<> onRegister(std::function<void()> onSuccess);

signals:
    void changed();

private:
    void setLoading(bool loading);

    UserProvider& session_;
    bool loading_ = false;
    std::optional<CredentialsRegisterErrors> fieldErrors_;
};
