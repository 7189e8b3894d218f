/*
 * Registers a bare QWidget for the splash route, under the object name SplashView so that lookups
 * by name still work.
 */
#include "quiet_splash.h"

#include "locator.h"
#include "router/app_router.h"

#include <QWidget>

void installQuietSplash()
{
    locator().get<AppRouter>()->setScreenFactory(RouteId::splash, [](const RouteArgs&) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SplashView"));
        return page;
    });
}
