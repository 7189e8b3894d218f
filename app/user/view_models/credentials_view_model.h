#pragma once

#include "commons/http/api_response.h"
#include "user/models/token_model.h"
#include "user/provider/user_provider.h"

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <functional>

class InputChecks;

// The submit of the sign-in and sign-up forms: check the inputs, ask the
// service for a token, store it and fetch the user, or keep the field errors of
// the refusal. Notifies `changed` when `loading` or a check's message changes.
class CredentialsViewModel : public QObject {
    Q_OBJECT
public:
    // The form's own checks of its inputs, applied at each submit.
    InputChecks* const checks;

    bool loading() const { return loading_; }

signals:
    void changed();

protected:
    explicit CredentialsViewModel(UserProvider& session, QObject* parent = nullptr);

    // Ignored while a submit runs.
    QCoro::Task<> submit(std::function<void()> onSuccess);

    virtual QCoro::Task<APIResponse<TokenModel>> requestToken() = 0;
    virtual void clearFieldErrors() = 0;
    // Keeps the refusal's field errors; `generalFallback` is the message under the
    // form when none of them belongs to the form (the service's detail, or the
    // text saying it could not be reached).
    virtual void setRefused(const QMap<QString, QString>& errors,
                            const QString& generalFallback) = 0;
    virtual void setUserNotFetched() = 0;

private:
    void setLoading(bool loading);

    UserProvider& session_;
    bool loading_ = false;
};
