/*
 * Builds the root widget around the router found in the locator, which must hold an AppRouter
 * before this constructor runs. The shared state objects reach navigation through two callbacks:
 * one replaces the whole stack with the splash route, the other puts the login route on top when a
 * session ends. The router's own view then fills the widget.
 */
#include "app.h"

#include "builds/views/accessible_log_view.h"
#include "commons/controls/accessibility/accessible_interfaces.h"
#include "commons/controls/toast_host.h"
#include "l10n/app_localization_delegate.h"
#include "l10n/locale_resolution.h"
#include "locator.h"
#include "router/app_router.h"
#include "router/router_view.h"
#include "shared_providers.h"

#include <QAccessible>
#include <QLocale>
#include <QVBoxLayout>

namespace {

void loadMessages()
{
    // One supported entry leaves the resolution a single candidate, whatever the system locale is.
    const QList<AppLocale> supported{AppLocale{QStringLiteral("en"), {}}};
    AppLocalizationDelegate().load(
        resolveLocale(AppLocale::fromQLocale(QLocale::system()), supported));
}

} // namespace

App::App(QWidget* parent)
    : QWidget(parent)
    , router_(locator().get<AppRouter>())
    , providers_(std::make_shared<SharedProviders>(
          [router = router_] { router->replaceAll({SplashRoute()}); }))
{
    locator().registerSingleton(providers_);
    // The screens stay beneath the sign-in screen, to be returned to.
    connect(&providers_->userProvider(), &UserProvider::sessionEnded, this,
            [router = router_](const QString& email) {
                router->push(LoginRoute(LoginRouteArgs{email}));
            });
    setObjectName(QStringLiteral("App"));
    setAutoFillBackground(true);
    loadMessages();
    QAccessible::installFactory(kitAccessibleInterface);
    // Qt asks the factory installed last first, so log views are tried here before the general kit
    // factory.
    QAccessible::installFactory(logViewAccessibleInterface);
    auto* layout = new QVBoxLayout(this);
    // Without this the layout would use the style's default margins and leave a border around
    // every screen.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router_->view());
    (new ToastHost(this))->registerAsNotifications();
}
