#include "router/screens.h"

#include "main/home_view.h"
#include "main/splash_view.h"
#include "router/app_router.h"

void registerScreens(AppRouter& router)
{
    router.setScreenFactory(RouteId::splash, [](const RouteArgs&) { return new SplashView; });
    router.setScreenFactory(RouteId::home, [](const RouteArgs&) { return new HomeView; });
}
