#include "app.h"

#include "l10n/app_localization_delegate.h"
#include "l10n/locale_resolution.h"
#include "locator.h"
#include "router/app_router.h"
#include "router/router_view.h"

#include <QLocale>
#include <QVBoxLayout>

namespace {

void loadMessages()
{
    const QList<AppLocale> supported{AppLocale{QStringLiteral("en"), {}}};
    AppLocalizationDelegate().load(
        resolveLocale(AppLocale::fromQLocale(QLocale::system()), supported));
}

} // namespace

App::App(QWidget* parent)
    : QWidget(parent)
    , router_(locator().get<AppRouter>())
{
    setObjectName(QStringLiteral("App"));
    setAutoFillBackground(true);
    loadMessages();
    // The root stack fills the window; the toast overlay is the one layer that
    // goes between this view and it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router_->view());
}
