#include "app_fixture.h"

#include "app.h"
#include "locator.h"
#include "main.h"
#include "router/app_router.h"

#include <QCoreApplication>

namespace {

void installQuietSplash()
{
    locator().get<AppRouter>()->setScreenFactory(RouteId::splash, [](const RouteArgs&) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SplashView"));
        return page;
    });
}

} // namespace

void AppFixture::start(Splash splash, QSize size)
{
    locator().reset();
    platform = FakePlatform{};
    platform.install();
    setupLocator();
    if (splash == Splash::quiet)
        installQuietSplash();
    app = new App;
    app->resize(size);
    app->show();
}

void AppFixture::stop()
{
    delete app;
    app = nullptr;
    // Lets the screens' pending work (pushes completed by the routers going
    // away) finish before the next test or the end of the program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
