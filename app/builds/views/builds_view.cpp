/*
 * Joins the start form, its view model and the header button, and supplies what starting a build
 * needs from the screen: a question, an error message and navigation. The view model receives
 * these as callbacks, and its changed signal leads to refresh, which updates the button. The view
 * model is made first, since the form and the callbacks depend on it.
 */
#include "builds/views/builds_view.h"

#include "apple_development/provider/applications_provider.h"
#include "builds/provider/build_provider.h"
#include "builds/view_models/builds_view_model.h"
#include "builds/views/build_start_form.h"
#include "commons/controls/base_tab_view.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/form_submit.h"
#include "commons/controls/reading_order.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "shared_providers.h"

#include <QVBoxLayout>

BuildsView::BuildsView(const BuildsRouteArgs& args, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BuildsView"));
    const L10n l;
    viewModel_ =
        new BuildsViewModel(locator().get<SharedProviders>()->get<ApplicationsProvider>(), this);
    form_ = new BuildStartForm(viewModel_);
    viewModel_->confirmBuildNumber = [this](qint64 entered, int highest) {
        return confirmBuildNumber(entered, highest);
    };
    // The router is looked up when a build is to be opened and not here, because the widget may
    // not be placed under one yet while it is constructed. Without a router no detail screen
    // opens.
    viewModel_->openBuildDetail = [this](const Build& build,
                                         std::optional<TunnelInformation> tunnel) {
        BuildDetailRouteArgs args{QVariant::fromValue(build), std::move(tunnel), false};
        if (StackRouter* router = AppRouter::of(this))
            router->push(BuildDetailRoute(std::move(args)));
    };
    viewModel_->refreshBuilds = [] {
        locator().get<SharedProviders>()->get<BuildProvider>().fetchBuilds();
    };

    startButton_ = new CustomElevatedButton(l.buildsStartFormButton(), [this] {
        viewModel_->startBuild([this](QString message) { showError(std::move(message)); });
    });
    startButton_->setObjectName(QStringLiteral("buildsStartFormButton"));
    startButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Drawn in the header, it is reached after the form it submits.
    ReadingOrder::placeLast(startButton_);
    FormSubmit::byCtrlReturn(startButton_);

    BaseTabView::Params params;
    params.title = l.buildsTitle();
    params.subtitle = l.buildsSubTitle();
    params.body = form_;
    params.bodyTopSpacing = 24;
    params.headerTrailing = startButton_;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new BaseTabView(std::move(params)));

    connect(viewModel_, &BuildsViewModel::changed, this, &BuildsView::refresh);
    // The signal is connected before startAgain, so changes made there reach refresh. An empty
    // variant, or one of another type, fails the check and leaves the form as it was made.
    if (args.buildObj.metaType() == QMetaType::fromType<Build>())
        viewModel_->startAgain(args.buildObj.value<Build>());
    refresh();
}

// Without a folder path the button is hidden; with one it shows, but is disabled while the view
// model is loading.
void BuildsView::refresh()
{
    startButton_->setVisible(viewModel_->folderPath().has_value());
    FocusHandover::setEnabled(startButton_, !viewModel_->loading());
}

QCoro::Task<bool> BuildsView::confirmBuildNumber(qint64 entered, int highest)
{
    const L10n l;
    const std::optional<bool> answer = co_await defaultModalFunction(
        this, l.buildsStartWarningBuildNumberTitle(),
        l.buildsStartWarningBuildNumberContent(entered, highest),
        l.buildsStartWarningBuildNumberCancel(), l.buildsStartWarningBuildNumberContinue());
    // Only an explicit yes counts: an optional without a value compares unequal to true, just as
    // false does.
    co_return answer == true;
}

// Takes the text by value, so that the coroutine owns it until the dialog closes.
QCoro::Task<> BuildsView::showError(QString message)
{
    const L10n l;
    co_await defaultModalFunction(this, l.buildsStartErrorModalTitle(), message, {},
                                  l.buildsStartErrorModalConfirm(), nullptr, true);
}
