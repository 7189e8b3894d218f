#pragma once

#include "router/routes.h"
#include "router/stack_router.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class RouterView;

// The route table and navigator of the client, kept in the locator. It builds
// the screen of each route from the factory registered for it (a placeholder
// frame titled with the route's name when none is), owns the root stack of
// routes, and offers the navigation operations on that root stack. A screen
// finds the router of its own section with `AppRouter::of(this)`.
class AppRouter : public QObject {
    Q_OBJECT
public:
    using ScreenFactory = std::function<QWidget*(const RouteArgs& args)>;

    explicit AppRouter(QObject* parent = nullptr);

    void setScreenFactory(RouteId route, ScreenFactory factory);
    QWidget* buildScreen(const Route& route) const;

    // The view of the root stack, created with the initial route at the first call
    // (and again if the earlier one was destroyed). Dialogs that must stand above
    // every route take it as their parent.
    RouterView* view();
    StackRouter* root();

    // The router of the stack a widget is shown in.
    static StackRouter* of(const QWidget* widget) { return StackRouter::of(widget); }

    QCoro::Task<QVariant> push(Route route) { return root()->push(std::move(route)); }
    void replace(Route route) { root()->replace(std::move(route)); }
    void replaceAll(std::vector<Route> routes) { root()->replaceAll(std::move(routes)); }
    void navigate(Route route) { root()->navigate(std::move(route)); }
    void pop(QVariant value = {}) { root()->pop(std::move(value)); }
    bool canPop() { return root()->canPop(); }
    void switchTab(int index) { root()->switchTab(index); }

private:
    QHash<int, ScreenFactory> factories_;
    QPointer<RouterView> view_;
};
