#pragma once

#include <QWidget>
#include <memory>

class AppRouter;

// The root view: loads the message catalogue for the device's locale, owns the
// shared state objects and shows the root stack of routes.
class App : public QWidget {
    Q_OBJECT
public:
    explicit App(QWidget* parent = nullptr);

private:
    std::shared_ptr<AppRouter> router_;
};
