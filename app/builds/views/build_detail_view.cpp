#include "builds/views/build_detail_view.h"

#include "builds/provider/build_provider.h"
#include "builds/view_models/build_configuration_session.h"
#include "builds/view_models/build_detail_view_model.h"
#include "builds/view_models/build_failure_summary.h"
#include "builds/views/build_detail_window_handler.h"
#include "builds/views/build_details_logs.h"
#include "builds/views/build_failure_summary_view.h"
#include "builds/views/build_information_boxes.h"
#include "builds/views/build_progress_bar.h"
#include "builds/views/build_status_panel.h"
#include "builds/views/log_text_view.h"
#include "commons/controls/base_tab_view.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/scroll_into_view.h"
#include "commons/controls/service_busy_line.h"
#include "commons/controls/spinner.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "shared_providers.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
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

QLabel* loadingLine(const QString& name, const QString& text)
{
    auto* line = new QLabel(text);
    line->setObjectName(name);
    line->setAlignment(Qt::AlignCenter);
    line->setFont(TextStyles::font(15));
    return line;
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
    auto* loading = new QVBoxLayout(loading_);
    loading->setContentsMargins(0, 0, 0, 0);
    loadingSpinner_ = centredSpinner(QStringLiteral("BuildDetailLoading"));
    loading->addWidget(loadingSpinner_);
    loading->addWidget(new ServiceBusyLine);
    row_ = new QWidget;
    auto* columns = new QHBoxLayout(row_);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(30);
    auto* boxes = new QWidget;
    auto* boxesColumn = new QVBoxLayout(boxes);
    boxesColumn->setContentsMargins(0, 0, 0, 0);
    boxesColumn->setSpacing(20);
    generalBox_ = new BuildGeneralInformationBox;
    configBox_ = new BuildConfigBox;
    boxesColumn->addWidget(generalBox_);
    boxesColumn->addWidget(configBox_);
    statusPanel_ = new BuildStatusPanel(*viewModel_, this);
    columns->addWidget(boxes, 1, Qt::AlignTop);
    columns->addWidget(statusPanel_, 1);
    logsPanel_ = new BuildDetailsLogs(viewModel_->logs());
    failureSummary_ = new BuildFailureSummaryView(*new BuildFailureSummary(*viewModel_, this));
    connect(failureSummary_, &BuildFailureSummaryView::linesChosen, this,
            [this](qsizetype first, qsizetype count) {
                logsPanel_->view()->showLines(first, count, BuildFailureSummary::linesAboveShown);
                scrollIntoView(logsPanel_);
            });
    column->addWidget(loading_);
    column->addWidget(row_);
    column->addWidget(failureSummary_);
    column->addWidget(logsPanel_);
    column->addStretch();

    auto* headerTrailing = new QWidget;
    auto* trailing = new QHBoxLayout(headerTrailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    progressBar_ = new BuildProgressBar;
    trailing->addWidget(progressBar_);
    startAgain_ = new CustomElevatedButton(L10n().buildDetailStartAgain(), [this] {
        if (const std::optional<Build>& build = viewModel_->lastBuildInfo())
            locator().get<AppRouter>()->push(BuildsRoute({QVariant::fromValue(*build)}));
    });
    startAgain_->setObjectName(QStringLiteral("buildDetailStartAgain"));
    startAgain_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trailing->addWidget(startAgain_);

    const bool ongoing = viewModel_->openedBuild().isInProgress();
    BaseTabView::Params params;
    params.title = ongoing ? L10n().buildOngoingDetailTitle() : L10n().buildDetailTitle();
    params.body = body;
    params.headerTrailing = headerTrailing;
    params.onBack = [this] { onBack(); };
    auto* frame = new BaseTabView(std::move(params));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    new BuildDetailWindowHandler(*viewModel_, this);

    connect(viewModel_, &BuildDetailViewModel::changed, this, &BuildDetailView::showState);
    connect(viewModel_, &BuildDetailViewModel::fullLogProgress, this,
            &BuildDetailView::showFullLogState);
    connect(logsPanel_, &BuildDetailsLogs::reloadRequested, viewModel_,
            [model = viewModel_] { model->fetchLogs(); });
    showState();
}

// The log panel takes in new text on its own.
void BuildDetailView::showState()
{
    const std::optional<Build>& build = viewModel_->lastBuildInfo();
    const bool loaded = !viewModel_->isLoading() && build;
    // A finished build's full log is read before the build is shown: the panel
    // tells how far it got meanwhile.
    logsPanel_->setVisible(loaded || viewModel_->isLoadingFullLog());
    logsPanel_->setReconnecting(viewModel_->isReconnecting());
    showFullLogState();
    if (loaded) {
        progressBar_->setBuild(*build);
        const BuildConfigurationSession* session = viewModel_->configurationSession();
        generalBox_->setBuild(*build, session ? session->connectionDetails() : std::nullopt);
        configBox_->setBuild(*build);
        statusPanel_->showState();
    } else {
        showLoadingState();
    }
    progressBar_->setVisible(loaded && !viewModel_->previewFromList());
    startAgain_->setVisible(loaded && BuildDetailViewModel::isFinished(*build));
    loading_->setVisible(!loaded);
    row_->setVisible(loaded);
}

void BuildDetailView::showLoadingState()
{
    const bool gone = viewModel_->buildGone();
    const bool failed = !gone && viewModel_->isLoading() && viewModel_->loadFailed();
    if (gone && !gone_) {
        gone_ = loadingLine(QStringLiteral("buildDetailGone"), L10n().buildDetailGone());
        gone_->setWordWrap(true);
        loading_->layout()->addWidget(gone_);
    }
    if (failed && !loadFailed_) {
        loadFailed_ =
            loadingLine(QStringLiteral("buildDetailLoadFailed"), L10n().buildDetailLoadFailed());
        loading_->layout()->addWidget(loadFailed_);
    }
    loadingSpinner_->setVisible(!gone);
    if (gone_)
        gone_->setVisible(gone);
    if (loadFailed_)
        loadFailed_->setVisible(failed);
}

void BuildDetailView::showFullLogState()
{
    logsPanel_->setFullLogState(viewModel_->isLoadingFullLog(), viewModel_->fullLogBytes(),
                                viewModel_->fullLogShortfall());
    const std::optional<Build>& build = viewModel_->lastBuildInfo();
    logsPanel_->setReloadable(build && BuildDetailViewModel::isFinished(*build),
                              !viewModel_->isLoadingFullLog());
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
