#pragma once

#include <QWidget>

// The root view: owns the shared state objects and shows the current route.
class App : public QWidget {
    Q_OBJECT
public:
    explicit App(QWidget* parent = nullptr);
};
