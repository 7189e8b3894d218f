#include "main.h"

#include "app.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "main/update/update_checker.h"
#include "platform/window_manager.h"
#include "router/app_router.h"
#include "screens.h"

#include <QMainWindow>
#include <QPointer>

void setupLocator()
{
    locator().registerLazySingleton<L10n>([] { return std::make_shared<L10n>(); });
    locator().registerLazySingleton<UpdateChecker>([] { return std::make_shared<UpdateChecker>(); });
    locator().registerLazySingleton<AppRouter>([] {
        auto router = std::make_shared<AppRouter>();
        registerScreens(*router);
        return router;
    });
}

QCoro::Task<> appMain(QMainWindow* window)
{
    QPointer<QMainWindow> guard(window);
    locator().get<WindowManager>()->ensureInitialized();
    setupLocator();
    if (!guard)
        co_return;
    window->setWindowTitle(QStringLiteral("quorix-desktop"));
    window->setCentralWidget(new App(window));
    co_return;
}
