#pragma once

#include <QCoroTask>
#include <QWidget>

class SplashViewModel;

// The first screen: a spinner while the update check runs and the stored
// session is restored; then the home frame or the sign-in screen.
class SplashView : public QWidget {
    Q_OBJECT
public:
    explicit SplashView(QWidget* parent = nullptr);

private:
    QCoro::Task<> start();
    void showNextScreen();

    SplashViewModel* viewModel_;
};
