#pragma once

#include "builds/models/build.h"
#include "commons/http/api_response.h"
#include "commons/utils/latest_fetch.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

class UserProvider;

// The shared builds list: what the builds list screen shows and where the build
// detail screen puts the latest state of a build. Notifies `changed`.
class BuildProvider : public QObject {
    Q_OBJECT
public:
    explicit BuildProvider(QObject* parent = nullptr);

    const std::optional<QList<Build>>& builds() const { return builds_; }
    bool loading() const { return loading_; }
    void setLoading(bool loading);
    bool hasBuilds() const { return builds_ && !builds_->isEmpty(); }

    // Stores the session and, when someone is signed in, fetches the list.
    void updateProviders(UserProvider& userProvider);
    // Fetches the list; other users' running builds are left out.
    QCoro::Task<APIResponse<QList<Build>>> fetchBuilds();
    // Puts the build at the top of the list, when there is a list.
    void insertLastBuild(const Build& build);

signals:
    void changed();

private:
    QPointer<UserProvider> userProvider_;
    std::optional<QList<Build>> builds_;
    bool loading_ = false;
    LatestFetch fetches_;
};
