/*
 * Shows the user's applications and lets the user refresh, add, import or delete them. makeParts()
 * builds the widget tree first, because the base class needs the body while the view keeps
 * pointers to the inner parts. After that ApplicationsProvider drives the screen: its changed
 * signal calls refresh(), which picks between the table and the loading, failed or empty state.
 * Buttons and links only push a route or call a provider, and the display follows from the next
 * changed signal.
 */
#include "apple_development/views/applications_list_view.h"

#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "apple_development/view_models/applications_table_model.h"
#include "apple_development/views/view_parts.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/custom_paginated_data_table.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/link_line.h"
#include "commons/controls/list_state_area.h"
#include "commons/utils/documentation.h"
#include "commons/utils/link_opening.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "settings.h"
#include "shared_providers.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

void open(Route route)
{
    locator().get<AppRouter>()->push(std::move(route));
}

// The applications are fetched once the developer accounts are present: without
// them, the accounts are fetched again first.
void refreshApplications()
{
    // With no accounts present, this call starts the accounts fetch alone and does not ask for the
    // applications itself.
    SharedProviders& providers = *locator().get<SharedProviders>();
    if (providers.get<AppleProvider>().developerAccounts())
        providers.get<ApplicationsProvider>().fetchApplications();
    else
        providers.get<AppleProvider>().fetchDeveloperAccounts();
}

void writeToSupport()
{
    openLink(QUrl(QStringLiteral("mailto:") + settings().supportEmail));
}

} // namespace

// Static because it runs before the base class is constructed. The four pointers it returns all
// belong to the one tree: data sits inside body, and tableSlot is a layout inside data, while
// state is handed over separately.
ApplicationsListView::Parts ApplicationsListView::makeParts()
{
    const L10n l10n;
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("applicationList"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(ViewParts::listActions(
        ViewParts::addButton(QStringLiteral("applicationsListNewApplicationButton"),
                             l10n.applicationsListNewApplicationButton(),
                             [] { open(ApplicationsCreateRoute()); }),
        QStringLiteral("applicationsListRefreshButton"),
        l10n.applicationsListRefreshButtonTooltip(), refreshApplications));

    auto* data = new QWidget;
    data->setObjectName(QStringLiteral("applicationsListData"));
    auto* dataColumn = new QVBoxLayout(data);
    dataColumn->setContentsMargins(0, 0, 0, 0);
    dataColumn->setSpacing(16);
    // An empty layout that holds the table's place above the contact line. refresh() fills it when
    // there are first applications to show, and the table still lands above the line although it
    // is added later.
    auto* tableSlot = new QVBoxLayout;
    dataColumn->addLayout(tableSlot);
    auto* contact = new LinkLine(
        {{l10n.applicationsListLastMessagePart1()},
         {l10n.applicationsListLastMessagePart2(), QStringLiteral("contact"), writeToSupport}},
        16);
    contact->setObjectName(QStringLiteral("applicationsListContact"));
    dataColumn->addWidget(contact);
    column->addWidget(data);

    auto* empty = new LinkLine({{l10n.applicationsListNoAppMessagePart1()},
                                {l10n.applicationsListNoAppMessagePart2(), QStringLiteral("create"),
                                 [] { open(ApplicationsCreateRoute()); }},
                                {l10n.applicationsListNoAppMessagePart3()},
                                {l10n.applicationsListNoAppMessagePart4(), QStringLiteral("import"),
                                 [] { open(ApplicationsImportRoute()); }},
                                {l10n.applicationsListNoAppMessagePart5()}},
                               24);
    empty->setObjectName(QStringLiteral("applicationsListEmpty"));
    auto* state = new ListStateArea(
        QStringLiteral("An error has occured during the fetch of the applications"), empty);
    state->setObjectName(QStringLiteral("applicationsListState"));
    state->offerRetry(l10n.applicationsListFetchRetryButton(), refreshApplications);
    return {body, data, tableSlot, state};
}

// Delegates so that makeParts() runs exactly once and the same set of widgets reaches both the
// base class and the members.
ApplicationsListView::ApplicationsListView(QWidget* parent)
    : ApplicationsListView(makeParts(), parent)
{
}

// The lambda for fillRemaining copies the state pointer out of parts. It can't use state_, which
// is not yet initialised while the base class is being constructed, nor refer to parts, which ends
// with this constructor.
ApplicationsListView::ApplicationsListView(Parts parts, QWidget* parent)
    : BaseTabView(Params{.title = L10n().applicationsTitle(),
                         .subtitle = L10n().applicationsSubTitle(),
                         .learnMoreUrl = Documentation::page(QStringLiteral(
                             "/en/latest/tutorial/7_how_to_make_an_app_id_using_quorix.html")),
                         .body = parts.body,
                         .bodyTopSpacing = 30,
                         .fillRemaining = [state = parts.state] { return state; },
                         .showBackButton = false},
                  parent)
    , provider_(locator().get<SharedProviders>()->get<ApplicationsProvider>())
    , data_(parts.data)
    , tableSlot_(parts.tableSlot)
    , state_(parts.state)
{
    setObjectName(QStringLiteral("ApplicationsListView"));
    // The signal reports later changes only, so the direct call to refresh() is needed to show
    // what the provider already holds when the screen opens.
    connect(&provider_, &ApplicationsProvider::changed, this, &ApplicationsListView::refresh);
    refresh();
}

void ApplicationsListView::refresh()
{
    // While a fetch runs the data area is hidden even if earlier applications are still held, so
    // the table and the loading state are not shown together.
    const bool showData = !provider_.loading() && provider_.hasApplications();
    if (showData) {
        // The table is built once, on the first non-empty result. Later refreshes only replace the
        // records of its model, and hiding happens on the surrounding data_ widget, so the table
        // itself survives a reload or an empty list.
        if (!table_) {
            const L10n l10n;
            auto* model =
                new ApplicationsTableModel({l10n.applicationsListDataTableKeyColumn(),
                                            l10n.applicationsListDataTableNameColumn(),
                                            l10n.applicationsListDataTableAppleNameColumn(),
                                            l10n.applicationsListDataTableBundleIdColumn(),
                                            l10n.applicationsListDataTableAccountColumn(),
                                            l10n.applicationsListDataTableActionsColumn()},
                                           this);
            table_ = new CustomPaginatedDataTable(model);
            table_->setObjectName(QStringLiteral("applicationsListTable"));
            // The callback asks the model for the record when a cell is made, so it follows the
            // records set last. actionsColumn is 5, the zero-based place of the sixth heading
            // above; moving or adding a heading means changing that constant too.
            table_->table()->setCellWidgets(actionsColumn, [this, model](int row) {
                return deleteButton(model->recordAt(row));
            });
            tableSlot_->addWidget(table_);
        }
        // The cast holds because the table is only ever created above with an
        // ApplicationsTableModel. The dereference relies on hasApplications() being true only when
        // applications() has a value.
        static_cast<ApplicationsTableModel*>(table_->model())
            ->setRecords(*provider_.applications());
    }
    data_->setVisible(showData);

    // The order matters: loading comes first, so a running fetch is not reported as failed when no
    // list is held yet. Once loading ends, no list means failed, a list of 0 means empty, and a
    // list of 3 gives none, leaving the table alone on show.
    if (provider_.loading())
        state_->setState(ListStateArea::State::loading);
    else if (!provider_.applications())
        state_->setState(ListStateArea::State::failed);
    else if (provider_.applications()->isEmpty())
        state_->setState(ListStateArea::State::empty);
    else
        state_->setState(ListStateArea::State::none);
}

QWidget* ApplicationsListView::deleteButton(const Application& application)
{
    // The application is captured by copy, since the click may come after the model's records have
    // been replaced and the reference passed in is no longer valid.
    return ViewParts::deleteButton(L10n().applicationsListDeleteButtonName(application.name),
                                   [this, application] { confirmDelete(application); });
}

// Takes the application by value so that the coroutine keeps its own copy while it is suspended at
// the dialog; a reference could dangle by the time the answer arrives.
QCoro::Task<> ApplicationsListView::confirmDelete(Application application)
{
    // The view may be destroyed while the dialog is open. This pointer then becomes null, and it
    // has to be tested before provider_, which is reached through the view.
    QPointer<ApplicationsListView> self(this);
    const L10n l10n;
    const std::optional<bool> confirmed = co_await defaultModalFunction(
        this, l10n.applicationsListDeleteModalTitle(),
        l10n.applicationsListDeleteModalContent(application.name, application.key),
        l10n.appleListDeleteModalCancel(), l10n.appleListDeleteModalConfirm());
    // An empty answer does not equal true, so closing the dialog without a choice deletes nothing,
    // just like a refusal.
    if (self && confirmed == true)
        provider_.deleteApplication(application.key);
}
