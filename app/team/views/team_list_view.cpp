/*
 * Shows the teams held by the shared provider and starts the creation of new ones. The constructor
 * lays out the buttons and the table once; redraw then runs on each change of the provider and
 * picks the loading, error, empty or table state. The table stays in the body and is only hidden,
 * while the widget for the other states is made anew in the state area. An activated row leads to
 * openDetail, as does the callback handed to the create dialog's submit.
 */
#include "team/views/team_list_view.h"

#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/link_line.h"
#include "commons/controls/list_state_views.h"
#include "commons/controls/text_form_input.h"
#include "commons/controls/tinted_svg.h"
#include "commons/forms/input_checks.h"
#include "commons/utils/documentation.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/stack_router.h"
#include "shared_providers.h"
#include "team/provider/team_provider.h"
#include "team/view_models/team_create_view_model.h"
#include "team/view_models/teams_table_model.h"
#include "team/views/team_form_dialog.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString teamsDocumentation()
{
    return Documentation::referenceGuide(QStringLiteral("teams"));
}

QWidget* column(const QString& name)
{
    auto* widget = new QWidget;
    widget->setObjectName(name);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

// Both arguments are copies in the coroutine's frame, so they last through the wait. If the dialog
// and its view model are gone before this starts, it returns false without submitting.
QCoro::Task<bool> createTeam(QPointer<TeamCreateViewModel> viewModel,
                             std::function<void(const Team&)> openDetail)
{
    if (!viewModel)
        co_return false;
    co_return co_await viewModel->onCreateTeamSubmit(std::move(openDetail));
}

} // namespace

TeamListView::TeamListView(QWidget* parent)
    : TeamListView(locator().get<SharedProviders>()->get<TeamProvider>(), column("_TeamListBody"),
                   column("teamListStateArea"), parent)
{
}

// The two columns come in as parameters because the base class needs them before body_ and
// stateArea_ are initialised.
TeamListView::TeamListView(TeamProvider& teamProvider, QWidget* body, QWidget* state,
                           QWidget* parent)
    : BaseTabView({.title = L10n().teamTitle(),
                   .subtitle = L10n().teamSubTitle(),
                   .learnMoreUrl = teamsDocumentation(),
                   .body = body,
                   .fillRemaining = [state] { return state; },
                   .showBackButton = false},
                  parent)
    , viewModel_(teamProvider)
    , body_(body)
    , stateArea_(state)
{
    setObjectName(QStringLiteral("TeamListView"));
    const L10n l10n;
    // Refresh, then Add, at the right: as on the other lists.
    auto* actions = new QHBoxLayout;
    actions->setSpacing(16);
    actions->addStretch(1);
    auto* refresh = new IconButton(IconButton::Icon::refresh, 40);
    refresh->setToolTip(l10n.buildsListRefreshButtonTooltip());
    refresh->setObjectName(QStringLiteral("teamListRefreshButton"));
    connect(refresh, &IconButton::clicked, this, [this] { viewModel_.refresh(); });
    actions->addWidget(refresh);
    auto* add = new CustomElevatedButton(l10n.teamAddButton(), [this] { openCreateDialog(); });
    add->setObjectName(QStringLiteral("teamAddButton"));
    add->setIcon(
        tintedSvgIcon(QStringLiteral(":/img/icons/icon--add.svg"), Qt::white, QSize(20, 20)));
    actions->addWidget(add);
    // The column helper gave this widget a QVBoxLayout, so the cast holds; plain QLayout has
    // neither addLayout nor addSpacing.
    static_cast<QVBoxLayout*>(body_->layout())->addLayout(actions);
    static_cast<QVBoxLayout*>(body_->layout())->addSpacing(20);
    static_cast<QVBoxLayout*>(stateArea_->layout())->setAlignment(Qt::AlignCenter);

    // redraw gets this model back from the table and casts it to TeamsTableModel, so the table has
    // to keep a model of this type.
    auto* model = new TeamsTableModel(this);
    table_ = new CustomDataTable(model, CustomDataTable::plainDividerThickness);
    table_->setObjectName(QStringLiteral("_TeamListData"));
    table_->setAccessibleName(l10n.teamTitle());
    table_->setRowsOpen(true);
    connect(table_, &CustomDataTable::rowActivated, this,
            [this, model](int row) { openDetail(model->recordAt(row)); });
    body_->layout()->addWidget(table_);

    // With this view as the receiver the connection ends when the view is deleted, although the
    // shared provider may go on emitting.
    connect(&teamProvider, &TeamProvider::changed, this, &TeamListView::redraw);
    redraw();
}

void TeamListView::redraw()
{
    // The pointer is cleared as well because the table state makes no new widget: a stale one
    // would be deleted a second time by the next redraw.
    delete state_;
    state_ = nullptr;
    const L10n l10n;
    const TeamProvider& provider = viewModel_.teamProvider();
    const std::optional<QList<Team>>& teams = provider.teams();
    // Loading wins over teams already held, so a refresh empties and hides the table until the
    // provider is done.
    const bool showTable = !provider.loading() && teams && !teams->isEmpty();
    static_cast<TeamsTableModel*>(table_->pagedModel())
        ->setRecords(showTable ? *teams : QList<Team>{});
    table_->setVisible(showTable);

    // The order matters: a missing list counts as an error only when nothing is loading, and it is
    // ruled out before isEmpty is called on it.
    if (provider.loading()) {
        state_ = listLoadingState(48);
    } else if (!teams) {
        state_ = listErrorState(
            QStringLiteral("An error has occured during the fetch of the teams"), 48);
    } else if (teams->isEmpty()) {
        auto* empty = new LinkLine({{l10n.teamListNoTeamMessagePart1()},
                                    {l10n.teamListNoTeamMessagePart2(), QStringLiteral("create"),
                                     [this] { openCreateDialog(); }},
                                    {l10n.teamListNoTeamMessagePart3()}},
                                   20);
        empty->setObjectName(QStringLiteral("_TeamListEmpty"));
        state_ = empty;
    }
    // Null here means that the table is showing and the state area stays empty.
    if (state_)
        stateArea_->layout()->addWidget(state_);
}

void TeamListView::openDetail(const Team& team)
{
    // The team travels inside the route's arguments. Without a router around this view nothing
    // happens.
    if (StackRouter* router = StackRouter::of(this))
        router->push(TeamDetailRoute({QVariant::fromValue(team)}));
}

void TeamListView::openCreateDialog()
{
    const L10n l10n;
    auto* viewModel = new TeamCreateViewModel(viewModel_.teamProvider());
    auto* input = new TextFormInput(
        {.controller = viewModel->name, .placeholder = l10n.teamListCreateFormNamePlaceholder()});
    input->setObjectName(QStringLiteral("teamCreateNameInput"));
    connect(viewModel, &TeamCreateViewModel::changed, input, [input, viewModel] {
        const auto& errors = viewModel->errors();
        input->setErrorText(
            viewModel->checks->shownError(viewModel->name, errors ? errors->name : std::nullopt));
    });
    QPointer<TeamListView> self = this;
    // The submit may finish after this view is gone, and the callback then does nothing. The local
    // name hides the method of the same name, hence the call through self.
    std::function<void(const Team&)> openDetail = [self](const Team& team) {
        if (self)
            self->openDetail(team);
    };
    QPointer<TeamCreateViewModel> state = viewModel;
    openTeamFormDialog(this, l10n.teamListCreateModalTitle(), input, viewModel,
                       l10n.teamListCreateModalCancel(), l10n.teamListCreateModalConfirm(),
                       [state, openDetail] { return createTeam(state, openDetail); });
}
