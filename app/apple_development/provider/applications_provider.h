#pragma once

#include "apple_development/models/application.h"
#include "apple_development/provider/apple_provider.h"
#include "commons/http/api_response.h"
#include "commons/utils/latest_fetch.h"
#include "user/provider/user_provider.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

// The signed-in user's applications, shared by every screen. It follows the
// developer accounts: it fetches only once they are present, waits (loading)
// while they are being fetched, and shows as failed when their fetch failed.
// Notifies `changed` on every change.
class ApplicationsProvider : public QObject {
    Q_OBJECT
public:
    // The shared list object whose changes also run updateProviders.
    using Follows = AppleProvider;

    explicit ApplicationsProvider(QObject* parent = nullptr);

    UserProvider* userProvider() const { return userProvider_; }
    AppleProvider* appleProvider() const { return appleProvider_; }
    const std::optional<QList<Application>>& applications() const { return applications_; }
    bool loading() const { return loading_; }
    void setLoading(bool loading);
    bool hasApplications() const;

    void updateProviders(UserProvider& userProvider, AppleProvider& appleProvider);

    QCoro::Task<APIResponse<QList<Application>>> fetchApplications();
    // Fetches the list again while the current one stays shown, and replaces
    // it when the answer comes; a failure keeps it. Nothing happens while the
    // list is not loaded (a fetch of its own is under way or failed).
    QCoro::Task<> refreshApplications();
    QCoro::Task<APIResponse<bool>> deleteApplication(QString key);

signals:
    void changed();

private:
    QPointer<UserProvider> userProvider_;
    QPointer<AppleProvider> appleProvider_;
    std::optional<QList<Application>> applications_;
    bool loading_ = false;
    LatestFetch fetches_;
};
