#pragma once

#include "commons/controls/back_navigation.h"
#include "router/routes.h"

#include <QStackedWidget>
#include <optional>

class AppRouter;
class StackRouter;

// The widget that shows the top screen of one stack of routes: the root stack,
// or the stack of one section of the home frame (`owner` is its section route).
// Going back pops its stack.
class RouterView : public QStackedWidget, public BackNavigation {
    Q_OBJECT
public:
    RouterView(AppRouter* app, std::optional<RouteId> owner, std::vector<Route> initialStack,
               QWidget* parent = nullptr);

    StackRouter* router() const { return router_; }

    bool canGoBack() const override;
    void goBack() override;
    void watch(QObject* context, std::function<void()> onChange) override;

private:
    StackRouter* router_;
};
