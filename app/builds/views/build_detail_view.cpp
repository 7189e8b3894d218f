/*
 * Shows one build from loading to its end, repainted from a BuildDetailViewModel that the view
 * creates and owns. The constructor builds the widgets once; after that the changed signal leads
 * to showState, which decides what is visible and passes the build on to the boxes, the panel and
 * the progress bar. Progress of the full log goes to showFullLogState alone, and a resize of the
 * page sets the height of the log. Leaving runs through onBack, which may ask the user and waits
 * for the view model to finish before the router moves.
 */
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
#include "commons/controls/elided_label.h"
#include "commons/controls/rounded_button.h"
#include "commons/controls/scroll_into_view.h"
#include "commons/controls/service_busy_line.h"
#include "commons/controls/spinner.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "shared_providers.h"
#include "styles/text_styles.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int statusPanelWidth = 520;

Build buildOf(const BuildDetailRouteArgs& args)
{
    return args.buildObj.value<Build>();
}

bool asksBeforeLeaving(const std::optional<Build>& build)
{
    // A build not known yet counts as one still going, since nothing tells that it has ended. In
    // onBack this answer decides whether exitPage is awaited before leaving.
    return !build || build->isInProgress() || build->isConfig() || build->isWaitingInstance();
}

// The file name Save proposes for the log: the build's name and key, kept to
// characters every file system takes (the name is the user's own text).
QString logFileName(const Build& build)
{
    QStringList parts;
    for (const std::optional<QString>& part : {build.name, build.key}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    QString name = parts.join(QLatin1Char('-'));
    // Letters and digits of any script stay. "My App" with the key "ab12" becomes
    // "My_App-ab12.log", and a build with neither name nor key is saved as "build.log".
    for (QChar& character : name) {
        if (!character.isLetterOrNumber() && character != u'-' && character != u'_')
            character = u'_';
    }
    return (name.isEmpty() ? QStringLiteral("build") : name) + QStringLiteral(".log");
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
    // The view model is the context of the connection, so the connection ends with it and the
    // lambda cannot run on a destroyed model.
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
    boxes_ = new QWidget;
    auto* boxesColumn = new QVBoxLayout(boxes_);
    boxesColumn->setContentsMargins(0, 0, 0, 0);
    boxesColumn->setSpacing(20);
    generalBox_ = new BuildGeneralInformationBox;
    configBox_ = new BuildConfigBox;
    boxesColumn->addWidget(generalBox_);
    boxesColumn->addWidget(configBox_);
    statusPanel_ = new BuildStatusPanel(*viewModel_, this);
    // As wide as its widest panel (the IPA's text beside its QR code) whatever
    // it shows, so that the boxes keep their width when the panel changes.
    statusPanel_->setMinimumWidth(statusPanelWidth);
    // Only the boxes stretch, so width gained by the window goes to them while the status panel
    // keeps to its own size.
    columns->addWidget(boxes_, 1, Qt::AlignTop);
    columns->addWidget(statusPanel_, 0);

    foldLine_ = new QWidget;
    foldLine_->setObjectName(QStringLiteral("buildDetailFoldLine"));
    auto* fold = new QHBoxLayout(foldLine_);
    fold->setContentsMargins(0, 0, 0, 0);
    fold->setSpacing(16);
    summary_ = new ElidedLabel(QString());
    summary_->setObjectName(QStringLiteral("buildDetailSummary"));
    summary_->setFont(TextStyles::font(16, QFont::Medium));
    detailsToggle_ = new RoundedButton(QString());
    detailsToggle_->setObjectName(QStringLiteral("buildDetailDetailsToggle"));
    detailsToggle_->setPadding(QMargins(14, 6, 14, 6));
    // The click only flips the flag; showState then leads to showDetails, the one place that turns
    // it into visible or folded boxes.
    connect(detailsToggle_, &QAbstractButton::clicked, this, [this] {
        detailsOpened_ = !detailsOpened_;
        showState();
    });
    fold->addWidget(summary_, 1);
    fold->addWidget(detailsToggle_);
    logsPanel_ = new BuildDetailsLogs(viewModel_->logs());
    // The summary model is handed over by reference, so it is made a child of this view to stay
    // alive as long as the widget that reads it.
    failureSummary_ = new BuildFailureSummaryView(*new BuildFailureSummary(*viewModel_, this));
    // Two scrolls are nested here: the log first moves to the chosen lines, then the page moves to
    // the log. Either alone could leave the lines out of sight.
    connect(failureSummary_, &BuildFailureSummaryView::linesChosen, this,
            [this](qsizetype first, qsizetype count) {
                logsPanel_->view()->showLines(first, count, BuildFailureSummary::linesAboveShown);
                scrollIntoView(logsPanel_);
            });
    column->addWidget(loading_);
    column->addWidget(foldLine_);
    column->addWidget(row_);
    column->addWidget(failureSummary_);
    column->addWidget(logsPanel_);
    column->addStretch();

    auto* headerTrailing = new QWidget;
    auto* trailing = new QHBoxLayout(headerTrailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    progressBar_ = new BuildProgressBar;
    trailing->addWidget(progressBar_);
    // The build is read at the click and not when the button is made, so the form receives the
    // latest known settings. Without a build the click does nothing.
    startAgain_ = new CustomElevatedButton(L10n().buildDetailStartAgain(), [this] {
        if (const std::optional<Build>& build = viewModel_->lastBuildInfo())
            locator().get<AppRouter>()->push(BuildsRoute({QVariant::fromValue(*build)}));
    });
    startAgain_->setObjectName(QStringLiteral("buildDetailStartAgain"));
    startAgain_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trailing->addWidget(startAgain_);
    compare_ =
        new CustomElevatedButton(L10n().buildDetailCompareButton(), [this] { openCompare(); });
    compare_->setObjectName(QStringLiteral("buildDetailCompareButton"));
    compare_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    trailing->addWidget(compare_);

    BaseTabView::Params params;
    params.body = body;
    params.headerTrailing = headerTrailing;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle, which is why onBack guards itself against the view's destruction.
    params.onBack = [this] { onBack(); };
    frame_ = new BaseTabView(std::move(params));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
    // No pointer is kept: as a child of this view the handler lives and dies with it.
    new BuildDetailWindowHandler(*viewModel_, this);
    // The scroll area belongs to the frame and is found by its object name. A renamed area would
    // not be found, no filter would be installed, and the log would no longer follow the window's
    // height.
    if (auto* page = frame_->findChild<QScrollArea*>(QStringLiteral("pageScroll"))) {
        pageViewport_ = page->viewport();
        pageViewport_->installEventFilter(this);
    }

    connect(viewModel_, &BuildDetailViewModel::changed, this, &BuildDetailView::showState);
    // Progress can come often during a download, so it refreshes the log panel's state and not the
    // whole page.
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
    // Both conditions are needed: a build may already be known while loading goes on, and the code
    // below dereferences it on the strength of this flag.
    const bool loaded = !viewModel_->isLoading() && build;
    showTitle();
    // A finished build's full log is read before the build is shown: the panel
    // tells how far it got meanwhile.
    logsPanel_->setVisible(loaded || viewModel_->isLoadingFullLog());
    logsPanel_->setReconnecting(viewModel_->isReconnecting());
    showFullLogState();
    if (loaded) {
        progressBar_->setBuild(*build);
        logsPanel_->setSaveName(logFileName(*build));
        const BuildConfigurationSession* session = viewModel_->configurationSession();
        // Not each build has a configuration session; without one the box is given no connection
        // details.
        generalBox_->setBuild(*build, session ? session->connectionDetails() : std::nullopt);
        configBox_->setBuild(*build);
        statusPanel_->showState();
        showDetails(*build);
    } else {
        showLoadingState();
    }
    progressBar_->setVisible(loaded && !viewModel_->previewFromList());
    // The order of the operands matters: the build is dereferenced only after loaded has shown
    // that there is one.
    startAgain_->setVisible(loaded && BuildDetailViewModel::isFinished(*build));
    compare_->setVisible(loaded && BuildDetailViewModel::isFinished(*build));
    loading_->setVisible(!loaded);
    row_->setVisible(loaded);
    foldLine_->setVisible(loaded && BuildDetailViewModel::isFinished(*build));
}

// An ended build shows its boxes folded into one line until asked for them;
// a build that ends while the user is in its boxes keeps them open.
void BuildDetailView::showDetails(const Build& build)
{
    const bool finished = BuildDetailViewModel::isFinished(build);
    // isVisible() is true only when the parents are visible too. A build that had already ended
    // when opened therefore starts folded, as its row is still hidden at this point, while one
    // that ends under the user's focus stays open. With no focused widget the test is false.
    if (finished && !detailsOpened_ && boxes_->isVisible() &&
        boxes_->isAncestorOf(QApplication::focusWidget()))
        detailsOpened_ = true;
    const L10n l10n;
    QStringList parts;
    // Missing and empty parts are left out, so a build with only a name and a status reads like
    // "App · failed".
    for (const std::optional<QString>& part :
         {build.name, build.application, build.status, build.flutterVersion}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    summary_->setFullText(parts.join(QStringLiteral(" · ")));
    detailsToggle_->setText(detailsOpened_ ? l10n.buildDetailHideDetails()
                                           : l10n.buildDetailShowDetails());
    // A build that has not ended shows its boxes whatever the flag says. The summary gives way
    // once the boxes are open, since they tell the same in full.
    boxes_->setVisible(!finished || detailsOpened_);
    summary_->setVisible(!detailsOpened_);
}

bool BuildDetailView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pageViewport_ && event->type() == QEvent::Resize)
        fitLogToWindow();
    // The event is only observed: the base class answers false, so the viewport still handles its
    // own resize.
    return QWidget::eventFilter(watched, event);
}

// The log is as tall as the page's window, so that scrolled to, it fills it.
void BuildDetailView::fitLogToWindow()
{
    // The header's height is taken off so that the header and the log fit together: in a page
    // window 800 high, a header of 50 would leave 750 for the text.
    logsPanel_->setViewHeight(pageViewport_->height() - BuildDetailsLogs::headerHeight);
}

void BuildDetailView::showLoadingState()
{
    // A build that is gone outranks a failed load, so the two messages never show together. The
    // failure line also needs loading to be still under way, and the spinner keeps turning beside
    // it.
    const bool gone = viewModel_->buildGone();
    const bool failed = !gone && viewModel_->isLoading() && viewModel_->loadFailed();
    // Each message is created when first needed and then kept, so later calls only switch its
    // visibility and do not add a second label.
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
    // Reloading is offered for ended builds only, and the second flag turns false while a full log
    // is being read, to keep a second fetch from starting over it.
    const std::optional<Build>& build = viewModel_->lastBuildInfo();
    logsPanel_->setReloadable(build && BuildDetailViewModel::isFinished(*build),
                              !viewModel_->isLoadingFullLog());
}

// "Ongoing" while the build runs, and no longer once it has ended.
void BuildDetailView::showTitle()
{
    const std::optional<Build>& last = viewModel_->lastBuildInfo();
    // Until the first answer arrives the title relies on the build the page was opened with.
    const bool ongoing = last ? BuildDetailViewModel::isRunning(*last) || last->isWaitingInstance()
                              : viewModel_->openedBuild().isInProgress();
    const L10n l10n;
    frame_->setHeading(ongoing ? l10n.buildOngoingDetailTitle() : l10n.buildDetailTitle(), {}, {});
}

void BuildDetailView::popWithLastBuild()
{
    StackRouter* router = AppRouter::of(this);
    if (!router)
        return;
    // Only a page opened as a preview has the list beneath it waiting for a result. It pops with
    // the latest build, or with an empty variant when none is known; otherwise the router is sent
    // to the list by name.
    if (!viewModel_->previewFromList()) {
        router->navigate(BuildsListRoute());
        return;
    }
    const std::optional<Build>& last = viewModel_->lastBuildInfo();
    router->pop(last ? QVariant::fromValue(*last) : QVariant());
}

void BuildDetailView::openCompare()
{
    if (const std::optional<Build>& build = viewModel_->lastBuildInfo())
        locator().get<AppRouter>()->push(
            BuildCompareRoute({.build = QVariant::fromValue(*build), .other = {}}));
}

QCoro::Task<> BuildDetailView::onBack()
{
    // The view can be destroyed during each co_await. This pointer lives in the coroutine's frame
    // and not in the view, so it can still be read afterwards, and it must be tested before
    // members are used again.
    QPointer<BuildDetailView> self(this);
    // A copy, not a reference: the view model may replace its build or be destroyed while the
    // coroutine is suspended.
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
        // A preview leaves without a question, but a build still going lets the view model wind up
        // first.
        if (asksBeforeLeaving(last)) {
            co_await viewModel_->exitPage();
            if (!self)
                co_return;
        }
        popWithLastBuild();
        co_return;
    }
    if (!asksBeforeLeaving(last)) {
        // The list takes the final state before the router leads back to it, so that it does not
        // show the build as it was before.
        viewModel_->updateBuildListWithLastBuildInfo();
        popWithLastBuild();
        co_return;
    }
    const L10n texts;
    const std::optional<bool> confirmed = co_await defaultModalFunction(
        this, texts.buildDetailQuitModalTitle(), texts.buildDetailQuitModalContent(),
        texts.buildDetailQuitModalCancel(), texts.buildDetailQuitModalConfirm());
    // The answer is empty when the dialog closes without a choice. Comparing with true treats that
    // like a refusal, and the page stays.
    if (!self || confirmed != true)
        co_return;
    // Awaited before the navigation, because leaving may destroy this view and its view model with
    // it.
    co_await viewModel_->exitPage();
    if (self)
        popWithLastBuild();
}
