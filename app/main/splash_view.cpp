#include "main/splash_view.h"

#include "commons/controls/spinner.h"
#include "commons/utils/signal_or_gone.h"
#include "locator.h"
#include "main/update/update_checker.h"
#include "main/update_prompt_dialog.h"
#include "router/app_router.h"
#include "router/router_view.h"
#include "shared_providers.h"
#include "user/view_models/splash_view_model.h"

#include <QPointer>
#include <QVBoxLayout>

SplashView::SplashView(QWidget* parent)
    : QWidget(parent)
    , viewModel_(new SplashViewModel(locator().get<SharedProviders>()->userProvider(), this))
{
    setObjectName(QStringLiteral("SplashView"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new Spinner(100, 3, this), 0, Qt::AlignCenter);
    // Queued: the checks may finish without waiting, and the router must be
    // done showing this screen before it is replaced.
    QMetaObject::invokeMethod(
        this, [this] { start(); }, Qt::QueuedConnection);
}

QCoro::Task<> SplashView::start()
{
    QPointer<SplashView> self(this);
    // Values handed to a co_await are named first: GCC 12 destroys a temporary
    // made inside a co_await expression twice.
    const std::shared_ptr<UpdateChecker> checker = locator().get<UpdateChecker>();
    const UpdateDecision decision = co_await checker->check();
    if (!self)
        co_return;
    if (decision.showPrompt) {
        auto* prompt = new UpdatePromptDialog(decision, locator().get<AppRouter>()->view());
        co_await SignalOrGone(prompt, &UpdatePromptDialog::continueRequested);
        if (!self)
            co_return;
    }
    std::function<void()> continuation = [self] {
        if (self)
            self->showNextScreen();
    };
    co_await viewModel_->load(std::move(continuation));
}

void SplashView::showNextScreen()
{
    auto router = locator().get<AppRouter>();
    if (viewModel_->session().isConnected())
        router->replace(HomeRoute());
    else
        router->replace(LoginRoute());
}
