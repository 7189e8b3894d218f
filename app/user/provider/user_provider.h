#pragma once

#include "commons/http/api_response.h"
#include "user/models/user.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class SessionRenewal;

// The session: who is signed in. Restores a stored session at start, holds the
// signed-in user, keeps the token renewed while a user is signed in (a
// SessionRenewal, also the request layer's AccessRenewal), and signs out.
// Notifies `changed` on every change.
class UserProvider : public QObject {
    Q_OBJECT
public:
    // `showSplash` replaces the whole navigation stack by the splash route.
    explicit UserProvider(std::function<void()> showSplash, QObject* parent = nullptr);
    ~UserProvider() override;

    const std::optional<User>& connectedUser() const { return connectedUser_; }
    void setConnectedUser(std::optional<User> user);
    bool isConnected() const { return connectedUser_.has_value(); }
    bool loggingOut() const { return loggingOut_; }
    // Whether the start-up restore failed because the service could not be
    // reached (the stored token is kept for the next start); reported once.
    bool takeServiceUnreachable() { return std::exchange(serviceUnreachable_, false); }

    // Reads the stored token, renews it, stores the new one and fetches the user.
    QCoro::Task<> init();
    // Sets the user on success, which starts the renewal of the token;
    // completes with the service's answer.
    QCoro::Task<APIResponse<User>> fetchCurrentUser();
    QCoro::Task<> logout();

signals:
    void changed();
    // The service refused to renew the token: the user, whose e-mail address
    // this is, must sign in again. The session is signed out already.
    void sessionEnded(const QString& email);

private:
    void setLoggingOut(bool loggingOut);
    void startRenewal();
    void stopRenewal();
    void endSession();

    std::function<void()> showSplash_;
    std::optional<User> connectedUser_;
    bool loggingOut_ = false;
    bool serviceUnreachable_ = false;
    std::shared_ptr<SessionRenewal> renewal_;
};
