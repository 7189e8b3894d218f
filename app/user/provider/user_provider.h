#pragma once

#include "user/models/user.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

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

    // Reads the stored token, renews it, stores the new one and fetches the user.
    QCoro::Task<> init();
    QCoro::Task<> fetchCurrentUser();
    QCoro::Task<> logout();

signals:
    void changed();

private:
    void setLoggingOut(bool loggingOut);

    std::function<void()> showSplash_;
    std::optional<User> connectedUser_;
    bool loggingOut_ = false;
};
