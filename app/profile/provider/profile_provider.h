#pragma once

#include "commons/http/api_response.h"
#include "commons/utils/latest_fetch.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <optional>

class UserProvider;

// The signed-in user's API keys (their first characters), fetched again each
// time the session changes while someone is signed in. Notifies `changed`.
class ProfileProvider : public QObject {
    Q_OBJECT
public:
    explicit ProfileProvider(QObject* parent = nullptr);

    // None before the first fetch, during a fetch and after a failed one.
    const std::optional<QStringList>& apiKeys() const { return apiKeys_; }
    bool loading() const { return loading_; }
    void setLoading(bool loading);

    void updateProviders(UserProvider& userProvider);
    QCoro::Task<APIResponse<QStringList>> fetchApiKeys();
    void addApiKey(const QString& key);
    void removeApiKey(const QString& key);

signals:
    void changed();

private:
    std::optional<QStringList> apiKeys_;
    bool loading_ = false;
    LatestFetch fetches_;
};
