#pragma once

#include "commons/http/api_response.h"
#include "user/models/user.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>
#include <utility>

// The session: who is signed in. Restores a stored session at start, holds the
// signed-in user and signs out. Notifies `changed` on every change.
class UserProvider : public QObject {
    Q_OBJECT
public:
    // `showSplash` replaces the whole navigation stack by the splash route.
    explicit UserProvider(std::function<void()> showSplash, QObject* parent = nullptr);

    const std::optional<User>& connectedUser() const { return connectedUser_; }
    void setConnectedUser(std::optional<User> user);
    bool isConnected() const { return connectedUser_.has_value(); }
    bool loggingOut() const { return loggingOut_; }
    // Whether the start-up restore failed because the service could not be
    // reached (the stored token is kept for the next start); reported once.
    bool takeServiceUnreachable() { return std::exchange(serviceUnreachable_, false); }

    // Reads the stored token, renews it, stores the new one and fetches the user.
    QCoro::Task<> init();
    // Sets the user on success; completes with the service's answer.
    QCoro::Task<APIResponse<User>> fetchCurrentUser();
    QCoro::Task<> logout();

signals:
    void changed();

private:
    void setLoggingOut(bool loggingOut);

    std::function<void()> showSplash_;
    std::optional<User> connectedUser_;
    bool loggingOut_ = false;
    bool serviceUnreachable_ = false;
};
