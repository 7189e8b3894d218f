/*
 * Keeps the builds page in step with its view model: the changed signal leads to redraw, which
 * sets the heading, the buttons, the table and the state area from one state value. The builds
 * pass from the provider through model_ and then filter_ to the table, whose widgets are made
 * once, when the first list arrives, and afterwards only shown or hidden. Activating a row pushes
 * the detail screen, and a build which that screen returns is written back into model_.
 */
#include "builds/views/builds_list_view.h"

#include "builds/provider/build_provider.h"
#include "builds/view_models/builds_filter_model.h"
#include "builds/view_models/builds_list_view_model.h"
#include "builds/view_models/builds_table_model.h"
#include "builds/views/builds_filter_bar.h"
#include "builds/views/builds_list_data.h"
#include "builds/views/builds_list_empty.h"
#include "builds/views/builds_list_no_match.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/list_state_area.h"
#include "commons/controls/tinted_svg.h"
#include "commons/utils/documentation.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "shared_providers.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

void openStartForm()
{
    locator().get<AppRouter>()->push(BuildsRoute());
}

} // namespace

// Makes the widgets before the object exists, because BaseTabView takes the body in its
// constructor, while the members that point into it can be set only afterwards. The returned
// pointers let the private constructor serve both. tableSlot stays an empty layout until makeTable
// fills it.
BuildsListView::Parts BuildsListView::makeParts()
{
    const L10n l10n;
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("buildsList"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("buildsListActions"));
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addStretch(1);
    auto* refresh = new IconButton(IconButton::Icon::refresh, 40);
    refresh->setObjectName(QStringLiteral("buildsListRefreshButton"));
    refresh->setToolTip(l10n.buildsListRefreshButtonTooltip());
    refresh->setAccessibleName(l10n.buildsListRefreshButtonTooltip());
    refresh->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(refresh);
    auto* start = new CustomElevatedButton(l10n.buildsListStartBuildButton(), openStartForm);
    start->setObjectName(QStringLiteral("buildsListStartBuildButton"));
    start->setIcon(
        tintedSvgIcon(QStringLiteral(":/img/icons/icon--add.svg"), Qt::white, QSize(20, 20)));
    start->setInnerSpacing(QMargins(16, 10, 20, 10));
    start->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(start);
    column->addWidget(actions);

    auto* tableSlot = new QVBoxLayout;
    tableSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(tableSlot);

    auto* state = new ListStateArea(l10n.buildsListFetchError(), new BuildsListEmpty);
    state->setObjectName(QStringLiteral("buildsListState"));
    return {body, actions, refresh, tableSlot, state};
}

BuildsListView::BuildsListView(QWidget* parent)
    : BuildsListView(makeParts(), parent)
{
}

// fillRemaining captures the pointer from parts and not state_, which has no value yet while the
// base class is being constructed. model_ has to be declared before filter_, which is built on it,
// since members are initialised in the order of their declaration.
BuildsListView::BuildsListView(Parts parts, QWidget* parent)
    : BaseTabView(Params{.body = parts.body,
                         .bodyTopSpacing = 30,
                         .fillRemaining = [state = parts.state] { return state; },
                         .showBackButton = false},
                  parent)
    , viewModel_(
          new BuildsListViewModel(locator().get<SharedProviders>()->get<BuildProvider>(), this))
    , actions_(parts.actions)
    , tableSlot_(parts.tableSlot)
    , state_(parts.state)
    , model_(new BuildsTableModel(this))
    , filter_(new BuildsFilterModel(model_, this))
{
    setObjectName(QStringLiteral("BuildsListView"));
    connect(parts.refresh, &QAbstractButton::clicked, viewModel_, &BuildsListViewModel::refresh);
    state_->offerRetry(L10n().buildsListFetchRetryButton(), [this] { viewModel_->refresh(); });
    connect(viewModel_, &BuildsListViewModel::changed, this, &BuildsListView::redraw);
    // Draws the state the view model is already in, without waiting for a first change.
    redraw();
}

void BuildsListView::redraw()
{
    using State = BuildsListViewModel::State;
    const State state = viewModel_->state();
    const L10n l10n;
    switch (state) {
    case State::loading:
        setHeading({}, {}, {});
        break;
    case State::empty:
        setHeading(l10n.buildsListWelcomeTitle(), l10n.buildsListWelcomeSubTitle(), {});
        break;
    case State::failed:
    case State::list:
        setHeading(l10n.buildsListTitle(), l10n.buildsListSubTitle(),
                   Documentation::page(
                       QStringLiteral("/en/latest/tutorial/1_create_your_first_build.html")));
        break;
    }

    actions_->setVisible(state == State::list);
    if (state == State::list) {
        // The dereference relies on the list state meaning that the provider has builds. The model
        // is filled before the table is made and before showMatches counts the matches.
        model_->setBuilds(*viewModel_->buildProvider().builds());
        if (!table_)
            makeTable();
    }
    // table_ stands for all three widgets of makeTable. They stay alive but hidden in the other
    // states, so they needn't be rebuilt when the list returns.
    if (table_) {
        filterBar_->setVisible(state == State::list);
        showMatches();
    }

    switch (state) {
    case State::loading:
        state_->setState(ListStateArea::State::loading);
        break;
    case State::failed:
        state_->setState(ListStateArea::State::failed);
        break;
    case State::empty:
        state_->setState(ListStateArea::State::empty);
        break;
    case State::list:
        state_->setState(ListStateArea::State::none);
        break;
    }
}

// Must run only once, which redraw ensures by testing table_. The connection to matchesChanged
// comes last because showMatches uses both table_ and noMatch_, so neither may be null when the
// signal arrives.
void BuildsListView::makeTable()
{
    filterBar_ = new BuildsFilterBar(filter_);
    table_ = new BuildsListData(filter_);
    // The row is turned into its build at once, so openBuild doesn't depend on a row number that a
    // later refresh may shift.
    connect(table_->table(), &CustomDataTable::rowActivated, this,
            [this](int row) { openBuild(table_->buildAt(row)); });
    connect(table_, &BuildsListData::startAgainRequested, this, [](const Build& build) {
        locator().get<AppRouter>()->push(BuildsRoute({QVariant::fromValue(build)}));
    });
    noMatch_ = new BuildsListNoMatch([this] { filter_->setFilter({}); });
    tableSlot_->addWidget(filterBar_);
    tableSlot_->addWidget(table_);
    tableSlot_->addWidget(noMatch_);
    connect(filter_, &BuildsFilterModel::matchesChanged, this, &BuildsListView::showMatches);
}

// The table, or in its place the way out of a search that matches nothing.
void BuildsListView::showMatches()
{
    // Both conditions are needed: outside the list state neither widget shows, whatever the filter
    // last counted.
    const bool list = viewModel_->state() == BuildsListViewModel::State::list;
    const bool matches = filter_->matchCount() > 0;
    table_->setVisible(list && matches);
    noMatch_->setVisible(list && !matches);
}

// Waits for the detail screen to close and then updates the list. The build is taken by value so
// that the coroutine keeps its own copy while it is suspended, when the caller's may be gone.
QCoro::Task<> BuildsListView::openBuild(Build build)
{
    QPointer<BuildsListView> self(this);
    BuildDetailRoute route({.buildObj = QVariant::fromValue(build),
                            .tunnelInformation = std::nullopt,
                            .previewFromList = true});
    QCoro::Task<QVariant> closed = locator().get<AppRouter>()->push(std::move(route));
    const QVariant last = co_await std::move(closed);
    // The view may have been destroyed during the wait. The QPointer is null then, and no member
    // may be touched.
    if (!self)
        co_return;
    // A screen that closes without a result, or with one of another type, leaves the row as it
    // was.
    if (last.metaType() == QMetaType::fromType<Build>())
        self->model_->replaceBuild(build, last.value<Build>());
}
