/*
 * Builds the app's root view over a fresh locator filled with fakes, and takes it down again.
 * `start` does the assembly and both `startSignedIn` overloads go through it, adding a service
 * address and a sign-in. `stop` is due even after they return false, since the view may already
 * exist by then.
 */
#include "app_fixture.h"

#include "app.h"
#include "local_service_process.h"
#include "locator.h"
#include "main.h"
#include "router/app_router.h"
#include "router/routes.h"
#include "service_sign_in.h"
#include "shared_providers.h"
#include "styles/theme.h"

#include <QApplication>

namespace {

void installQuietSplash()
{
    // Runs after `setupLocator`, because the reset left no router, and before `new App`, so that
    // the view finds the inert page already in place.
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
    // The fakes are new each time, so whatever a test scripted earlier is gone: script them after
    // `start`.
    platform = FakePlatform{};
    platform.install();
    setupLocator();
    if (splash == Splash::quiet)
        installQuietSplash();
    app = new App;
    app->resize(size);
    app->show();
}

bool AppFixture::startSignedIn(LocalServiceProcess& service, const QStringList& serviceArguments,
                               QSize size)
{
    return service.start(serviceArguments) && startSignedIn(service.baseUrl(), size);
}

bool AppFixture::startSignedIn(const QUrl& address, QSize size)
{
    qputenv("QUORIX_BASE_URL", address.toString().toUtf8());
    applyDarkTheme(*qApp);
    start(Splash::quiet, size);
    if (!signInAtService(locator().get<SharedProviders>()->userProvider()))
        return false;
    locator().get<AppRouter>()->replace(HomeRoute());
    return true;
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
