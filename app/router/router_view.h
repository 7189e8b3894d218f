#pragma once

#include "router/routes.h"

#include <QStackedWidget>
#include <optional>

class AppRouter;
class StackRouter;

// The widget that shows the top screen of one stack of routes: the root stack,
// or the stack of one section of the home frame (`owner` is its section route).
class RouterView : public QStackedWidget {
    Q_OBJECT
public:
    RouterView(AppRouter* app, std::optional<RouteId> owner, std::vector<Route> initialStack,
               QWidget* parent = nullptr);

    StackRouter* router() const { return router_; }

private:
    StackRouter* router_;
};
