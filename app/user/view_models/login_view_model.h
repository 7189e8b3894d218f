#pragma once

#include "user/models/credentials_errors.h"
#include "user/provider/user_provider.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

// State of the sign-in form: its inputs, the busy flag and the field errors of
// the last refused sign-in. Notifies `changed` when `loading` changes.
class LoginViewModel : public QObject {
    Q_OBJECT
public:
    explicit LoginViewModel(UserProvider& session, QObject* parent = nullptr);

    QString email;
    QString password;
    // Validates the form's inputs and shows their messages; set by the screen.
    std::function<bool()> validateForm;

    bool loading() const { return loading_; }
    const std::optional<CredentialsErrors>& fieldErrors() const { return fieldErrors_; }

    // Ignored while a submit runs.
    QCoro::Task<> onLogin(std::function<void()> onSuccess);

signals:
    void changed();

private:
    void setLoading(bool loading);

    UserProvider& session_;
    bool loading_ = false;
    std::optional<CredentialsErrors> fieldErrors_;
};
