#pragma once

#include <QWidget>

// The first screen: a spinner on the dark background while the client starts.
class SplashView : public QWidget {
    Q_OBJECT
public:
    explicit SplashView(QWidget* parent = nullptr);
};
