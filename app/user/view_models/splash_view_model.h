#pragma once

#include "user/provider/user_provider.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

// State of the splash screen: restores the stored session, then continues.
class SplashViewModel : public QObject {
    Q_OBJECT
public:
    explicit SplashViewModel(UserProvider& session, QObject* parent = nullptr);

    UserProvider& session() { return session_; }
    QCoro::Task<> load(std::function<void()> continuation);

private:
    UserProvider& session_;
};
