#pragma once

#include "apple_development/models/developer_account.h"
#include "commons/http/api_response.h"
#include "commons/utils/latest_fetch.h"
#include "user/provider/user_provider.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

// The signed-in user's developer accounts, shared by every screen. The list is
// none until a fetch succeeds and again while one runs or after one failed.
// Notifies `changed` on every change.
class AppleProvider : public QObject {
    Q_OBJECT
public:
    explicit AppleProvider(QObject* parent = nullptr);

    UserProvider* userProvider() const { return userProvider_; }
    const std::optional<QList<DeveloperAccount>>& developerAccounts() const
    {
        return developerAccounts_;
    }
    bool loading() const { return loading_; }
    void setLoading(bool loading);
    bool hasDeveloperAccounts() const;

    // Keeps the session and fetches the list when a user is signed in.
    void updateProviders(UserProvider& userProvider);

    QCoro::Task<APIResponse<QList<DeveloperAccount>>> fetchDeveloperAccounts();
    // Removes the account from the list once the service has deleted it.
    QCoro::Task<APIResponse<bool>> deleteDeveloperAccount(QString key);

signals:
    void changed();

private:
    QPointer<UserProvider> userProvider_;
    std::optional<QList<DeveloperAccount>> developerAccounts_;
    bool loading_ = false;
    LatestFetch fetches_;
};
