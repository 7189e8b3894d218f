#include "builds/views/build_detail_view.h"

#include "builds/provider/build_provider.h"
#include "builds/view_models/build_configuration_session.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/views/build_detail_window_handler.h"
#include "builds/views/build_details_configuration_connect.h"
#include "builds/views/build_details_logs.h"
#include "builds/views/build_information_boxes.h"
#include "builds/views/build_progress_bar.h"
#include "commons/controls/base_tab_view.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/focus_handover.h"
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

void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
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
    viewModel_ = new BuildDetailViewModel(providers->get<BuildProvider>(), buildOf(args),
                                          args.tunnelInformation, args.previewFromList, this);
    UserProvider& session = providers->userProvider();
    connect(&session, &UserProvider::changed, viewModel_,
            [this, &session] { viewModel_->updateProviders(session); });

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    loading_ = new QWidget;
    new QVBoxLayout(loading_);
    loading_->layout()->setContentsMargins(0, 0, 0, 0);
    row_ = new QWidget;
    auto* columns = new QHBoxLayout(row_);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(30);
    boxes_ = new QWidget;
    auto* boxes = new QVBoxLayout(boxes_);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(20);
    panelSlot_ = new QWidget;
    new QVBoxLayout(panelSlot_);
    panelSlot_->layout()->setContentsMargins(0, 0, 0, 0);
    columns->addWidget(boxes_, 1, Qt::AlignTop);
    columns->addWidget(panelSlot_, 1);
    logsPanel_ = new BuildDetailsLogs(viewModel_->logs());
    column->addWidget(loading_);
    column->addWidget(row_);
    column->addWidget(logsPanel_);
    column->addStretch();

    headerTrailing_ = new QWidget;
    new QHBoxLayout(headerTrailing_);
    headerTrailing_->layout()->setContentsMargins(0, 0, 0, 0);

    const bool ongoing = viewModel_->openedBuild().isInProgress();
    BaseTabView::Params params;
    params.title = ongoing ? L10n().buildOngoingDetailTitle() : L10n().buildDetailTitle();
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
    connect(viewModel_, &BuildDetailViewModel::fullLogProgress, this,
            &BuildDetailView::showFullLogState);
    redraw();
}

void BuildDetailView::scheduleRedraw()
{
    if (!redraw_.isActive())
        redraw_.start();
}

BuildDetailView::Drawn BuildDetailView::toDraw() const
{
    const BuildConfigurationSession* session = viewModel_->configurationSession();
    return {viewModel_->isLoading(), viewModel_->loadFailed(), viewModel_->buildGone(),
            viewModel_->lastBuildInfo(), session ? session->connectionDetails() : std::nullopt};
}

// The log panel stays and takes in new text on its own; the status panel
// follows the state in place.
void BuildDetailView::redraw()
{
    const bool loaded = !viewModel_->isLoading() && viewModel_->lastBuildInfo();
    // A finished build's full log is read before the build is shown: the panel
    // tells how far it got meanwhile.
    logsPanel_->setVisible(loaded || viewModel_->isLoadingFullLog());
    logsPanel_->setReconnecting(viewModel_->isReconnecting());
    showFullLogState();
    Drawn drawn = toDraw();
    if (drawn != drawn_) {
        drawn_ = std::move(drawn);
        redrawFrame();
    }
    if (loaded)
        updateStatusPanel();
}

void BuildDetailView::showFullLogState()
{
    logsPanel_->setFullLogState(viewModel_->isLoadingFullLog(), viewModel_->fullLogBytes(),
                                viewModel_->fullLogShortfall());
}

void BuildDetailView::redrawFrame()
{
    QLayout* trailing = headerTrailing_->layout();
    while (QLayoutItem* item = trailing->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!viewModel_->isLoading() && !viewModel_->previewFromList() && viewModel_->lastBuildInfo())
        trailing->addWidget(new BuildProgressBar(*viewModel_->lastBuildInfo()));

    if (viewModel_->isLoading() || !viewModel_->lastBuildInfo()) {
        row_->hide();
        clear(loading_->layout());
        if (viewModel_->buildGone()) {
            auto* gone = new QLabel(L10n().buildDetailGone());
            gone->setObjectName(QStringLiteral("buildDetailGone"));
            gone->setAlignment(Qt::AlignCenter);
            gone->setWordWrap(true);
            gone->setFont(TextStyles::font(15));
            loading_->layout()->addWidget(gone);
            loading_->show();
            return;
        }
        loading_->layout()->addWidget(centredSpinner(QStringLiteral("BuildDetailLoading")));
        if (viewModel_->isLoading() && viewModel_->loadFailed()) {
            auto* failed = new QLabel(L10n().buildDetailLoadFailed());
            failed->setObjectName(QStringLiteral("buildDetailLoadFailed"));
            failed->setAlignment(Qt::AlignCenter);
            failed->setFont(TextStyles::font(15));
            loading_->layout()->addWidget(failed);
        }
        loading_->show();
        return;
    }
    loading_->hide();
    clear(loading_->layout());
    redrawBoxes();
    row_->show();
}

void BuildDetailView::redrawBoxes()
{
    clear(boxes_->layout());
    boxes_->layout()->addWidget(new BuildGeneralInformationBox(*drawn_->build, drawn_->details));
    boxes_->layout()->addWidget(new BuildConfigBox(*drawn_->build));
}

void BuildDetailView::updateStatusPanel()
{
    const BuildStatusPanelKind kind = buildStatusPanelKind(*viewModel_);
    if (statusPanel_ && kind == statusPanelKind_) {
        if (auto* connectPanel = qobject_cast<BuildDetailsConfigurationConnect*>(statusPanel_))
            connectPanel->refresh();
        return;
    }
    const bool hadFocus = FocusHandover::holds(statusPanel_);
    delete statusPanel_;
    statusPanelKind_ = kind;
    statusPanel_ = buildStatusPanel(kind, *viewModel_, this);
    if (!statusPanel_)
        return;
    static_cast<QVBoxLayout*>(panelSlot_->layout())
        ->addWidget(statusPanel_, 0, Qt::AlignTop | Qt::AlignHCenter);
    if (hadFocus)
        FocusHandover::giveTo(statusPanel_);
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
    if (viewModel_->buildGone()) {
        // Nothing to stop and nothing to put on the list.
        co_await viewModel_->exitPage();
        if (!self)
            co_return;
        if (StackRouter* router = AppRouter::of(this))
            router->pop(QVariant());
        co_return;
    }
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
    const std::optional<bool> confirmed = co_await defaultModalFunction(
        this, texts.buildDetailQuitModalTitle(), texts.buildDetailQuitModalContent(),
        texts.buildDetailQuitModalCancel(), texts.buildDetailQuitModalConfirm());
    if (!self || confirmed != true)
        co_return;
    co_await viewModel_->exitPage();
    if (self)
        popWithLastBuild();
}
