#include "builds/views/build_detail_view.h"

#include "builds/provider/build_provider.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/views/build_detail_window_handler.h"
#include "builds/views/build_details_logs.h"
#include "builds/views/build_information_boxes.h"
#include "builds/views/build_progress_bar.h"
#include "builds/views/build_status_panel.h"
#include "commons/controls/base_tab_view.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/spinner.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "shared_providers.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

Build buildOf(const BuildDetailRouteArgs& args)
{
    return args.buildObj.value<Build>();
}

bool asksBeforeLeaving(const std::optional<Build>& build)
{
    return !build || build->isInProgress() || build->isConfig() || build->isWaitingInstance();
}

QWidget* centredSpinner(const QString& name)
{
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(new Spinner(40, 3), 0, Qt::AlignCenter);
    return box;
}

} // namespace

BuildDetailView::BuildDetailView(const BuildDetailRouteArgs& args, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BuildDetailView"));
    auto providers = locator().get<SharedProviders>();
    viewModel_ = new BuildDetailViewModel(providers->get<BuildProvider>(), buildOf(args), args.tunnelInformation,
                                          args.previewFromList, this);
    UserProvider& session = providers->userProvider();
    connect(&session, &UserProvider::changed, viewModel_,
            [this, &session] { viewModel_->updateProviders(session); });

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    upper_ = new QWidget;
    new QVBoxLayout(upper_);
    upper_->layout()->setContentsMargins(0, 0, 0, 0);
    logsPanel_ = new BuildDetailsLogs(viewModel_->logs());
    column->addWidget(upper_);
    column->addWidget(logsPanel_);
    column->addStretch();

    headerTrailing_ = new QWidget;
    new QHBoxLayout(headerTrailing_);
    headerTrailing_->layout()->setContentsMargins(0, 0, 0, 0);

    const bool ongoing = viewModel_->openedBuild().isInProgress();
    BaseTabView::Params params;
    params.title = ongoing ? L10n().buildOnGoinDetailTitle() : L10n().buildDetailTitle();
    params.body = body;
    params.headerTrailing = headerTrailing_;
    params.onBack = [this] { onBack(); };
    auto* frame = new BaseTabView(std::move(params));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    new BuildDetailWindowHandler(*viewModel_, this);

    redraw_.setSingleShot(true);
    redraw_.setInterval(0);
    connect(&redraw_, &QTimer::timeout, this, &BuildDetailView::redraw);
    connect(viewModel_, &BuildDetailViewModel::changed, this, &BuildDetailView::scheduleRedraw);
    redraw();
}

void BuildDetailView::scheduleRedraw()
{
    if (!redraw_.isActive())
        redraw_.start();
}

// Everything but the log is drawn again from the state; the log panel stays
// and takes in new text on its own.
void BuildDetailView::redraw()
{
    const bool loaded = !viewModel_->isLoading() && viewModel_->lastBuildInfo();
    logsPanel_->setVisible(loaded);
    logsPanel_->setReconnecting(viewModel_->isReconnecting());

    QLayout* trailing = headerTrailing_->layout();
    while (QLayoutItem* item = trailing->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!viewModel_->isLoading() && !viewModel_->previewFromList() && viewModel_->lastBuildInfo())
        trailing->addWidget(new BuildProgressBar(*viewModel_->lastBuildInfo()));

    QLayout* upper = upper_->layout();
    while (QLayoutItem* item = upper->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (viewModel_->isLoading()) {
        upper->addWidget(centredSpinner(QStringLiteral("BuildDetailLoading")));
        if (viewModel_->loadFailed()) {
            auto* failed = new QLabel(L10n().buildDetailLoadFailed());
            failed->setObjectName(QStringLiteral("buildDetailLoadFailed"));
            failed->setAlignment(Qt::AlignCenter);
            failed->setFont(TextStyles::font(15));
            upper->addWidget(failed);
        }
        return;
    }
    if (!viewModel_->lastBuildInfo()) {
        upper->addWidget(centredSpinner(QStringLiteral("BuildDetailLoading")));
        return;
    }
    const Build& build = *viewModel_->lastBuildInfo();
    auto* row = new QWidget;
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(30);
    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(20);
    boxes->addWidget(new BuildGeneralInformationBox(build));
    boxes->addWidget(new BuildConfigBox(build));
    columns->addLayout(boxes, 1);
    if (QWidget* panel = buildStatusPanel(*viewModel_))
        columns->addWidget(panel, 1, Qt::AlignTop | Qt::AlignHCenter);
    else
        columns->addStretch(1);
    upper->addWidget(row);
}

void BuildDetailView::popWithLastBuild()
{
    const std::optional<Build>& last = viewModel_->lastBuildInfo();
    if (StackRouter* router = AppRouter::of(this))
        router->pop(last ? QVariant::fromValue(*last) : QVariant());
}

QCoro::Task<> BuildDetailView::onBack()
{
    QPointer<BuildDetailView> self(this);
    const std::optional<Build> last = viewModel_->lastBuildInfo();
    if (viewModel_->previewFromList()) {
        if (asksBeforeLeaving(last)) {
            co_await viewModel_->exitPage();
            if (!self)
                co_return;
        }
        popWithLastBuild();
        co_return;
    }
    if (!asksBeforeLeaving(last)) {
        viewModel_->updateBuildListWithLastBuildInfo();
        popWithLastBuild();
        co_return;
    }
    const L10n texts;
    const std::optional<bool> confirmed =
        co_await defaultModalFunction(this, texts.buildDetailQuitModalTitle(), texts.buildDetailQuitModalContent(),
                                      texts.buildDetailQuitModalCancel(), texts.buildDetailQuitModalConfirm());
    if (!self || confirmed != true)
        co_return;
    co_await viewModel_->exitPage();
    if (self)
        popWithLastBuild();
}
