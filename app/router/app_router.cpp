/*
 * Turns routes into screen widgets through a map of factories and creates the root view on demand.
 * Register factories before the first call to view() or root(), since that call builds the initial
 * screen at once.
 */
#include "router/app_router.h"

#include "router/placeholder_view.h"
#include "router/route_table.h"
#include "router/router_view.h"

AppRouter::AppRouter(QObject* parent)
    : QObject(parent)
{
}

void AppRouter::setScreenFactory(RouteId route, ScreenFactory factory)
{
    factories_.insert(static_cast<int>(route), std::move(factory));
}

QWidget* AppRouter::buildScreen(const Route& route) const
{
    const RouteEntry& entry = RouteTable::entry(route.id);
    const auto factory = factories_.constFind(static_cast<int>(route.id));
    QWidget* screen = factory != factories_.constEnd()
                          ? (*factory)(route.args)
                          : new PlaceholderView(QString::fromLatin1(entry.name));
    // A name the screen gave itself wins over the one in the table.
    if (screen->objectName().isEmpty())
        screen->setObjectName(QString::fromLatin1(entry.screen));
    return screen;
}

RouterView* AppRouter::view()
{
    if (!view_) {
        // The view is made without a parent, so whoever places it in a window must own it. The
        // pointer is still null while the constructor builds the first screen, so that screen's
        // constructor must not call back into view().
        view_ = new RouterView(this, std::nullopt, {Route{RouteTable::initialRoute(), {}, {}}});
        view_->setObjectName(QStringLiteral("RootRouterView"));
    }
    return view_;
}

StackRouter* AppRouter::root()
{
    return view()->router();
}
