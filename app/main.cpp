/*
 * Registers the lazily built singletons and fills the window.
 */
#include "main.h"

#include "app.h"
#include "locator.h"
#include "main/update/update_checker.h"
#include "platform/window_manager.h"
#include "router/app_router.h"
#include "screens.h"

#include <QMainWindow>

void setupLocator()
{
    locator().registerLazySingleton<UpdateChecker>(
        [] { return std::make_shared<UpdateChecker>(); });
    locator().registerLazySingleton<AppRouter>([] {
        auto router = std::make_shared<AppRouter>();
        // Done inside the factory, so nobody gets the router before its screens are registered.
        registerScreens(*router);
        return router;
    });
}

QCoro::Task<> appMain(QMainWindow* window)
{
    // The host must have registered WindowManager already, as a failed lookup aborts.
    locator().get<WindowManager>()->ensureInitialized();
    setupLocator();
    window->setWindowTitle(QStringLiteral("quorix-desktop"));
    window->setCentralWidget(new App(window));
    co_return;
}
