/*
 * Lists the user's developer accounts and lets them be added, refreshed and deleted. makeParts
 * creates the body first, the private constructor passes it to the base and connects the provider,
 * and from then on the provider's changed signal drives refresh. Buttons don't alter the table
 * themselves: they open the add screen or call the provider, whose signal then updates what is
 * shown. The table and the state area complement each other, the latter telling whether the list
 * is loading, failed or empty.
 */
#include "apple_development/views/apple_list_view.h"

#include "apple_development/provider/apple_provider.h"
#include "apple_development/view_models/developer_accounts_table_model.h"
#include "apple_development/views/view_parts.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/custom_paginated_data_table.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/link_line.h"
#include "commons/controls/list_state_area.h"
#include "commons/utils/documentation.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "shared_providers.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

void openAddScreen()
{
    locator().get<AppRouter>()->push(AppleAddRoute());
}

// The applications follow the accounts and are fetched again after them.
void refreshAccounts()
{
    locator().get<SharedProviders>()->get<AppleProvider>().fetchDeveloperAccounts();
}

} // namespace

// Static because it runs before the object exists: the base constructor already needs the body and
// the state area.
AppleListView::Parts AppleListView::makeParts()
{
    const L10n l10n;
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("appleList"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(
        ViewParts::listActions(ViewParts::addButton(QStringLiteral("appleListAddButton"),
                                                    l10n.appleListAddButton(), openAddScreen),
                               QStringLiteral("appleListRefreshButton"),
                               l10n.appleListRefreshButtonTooltip(), refreshAccounts));
    // An empty place below the actions, where refresh puts the table once there are accounts to
    // show.
    auto* tableSlot = new QVBoxLayout;
    tableSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(tableSlot);

    auto* empty =
        new LinkLine({{l10n.appleNoAccountMessagePart1()},
                      {l10n.appleNoAccountMessagePart2(), QStringLiteral("add"), openAddScreen},
                      {l10n.appleNoAccountMessagePart3()}},
                     24);
    empty->setObjectName(QStringLiteral("appleListEmpty"));
    auto* state = new ListStateArea(
        QStringLiteral("An error has occured during the fetch of the developer accounts"), empty);
    state->setObjectName(QStringLiteral("appleListState"));
    state->offerRetry(l10n.appleListFetchRetryButton(), refreshAccounts);
    return {body, tableSlot, state};
}

// Delegating gives the result of makeParts a name, so the base's Params and the members receive
// the same widgets from a single call.
AppleListView::AppleListView(QWidget* parent)
    : AppleListView(makeParts(), parent)
{
}

AppleListView::AppleListView(Parts parts, QWidget* parent)
    : BaseTabView(Params{.title = L10n().appleTitle(),
                         .subtitle = L10n().appleSubTitle(),
                         .learnMoreUrl = Documentation::page(QStringLiteral(
                             "/en/latest/tutorial/6_configure_app_store_connect.html")),
                         .body = parts.body,
                         .bodyTopSpacing = 30,
                         .fillRemaining = [state = parts.state] { return state; },
                         .showBackButton = false},
                  parent)
    , provider_(locator().get<SharedProviders>()->get<AppleProvider>())
    , tableSlot_(parts.tableSlot)
    , state_(parts.state)
{
    setObjectName(QStringLiteral("AppleListView"));
    connect(&provider_, &AppleProvider::changed, this, &AppleListView::refresh);
    // The shared provider may have loaded its list before this view was built, and no signal would
    // announce that again.
    refresh();
}

void AppleListView::refresh()
{
    // A new fetch hides the table even if the provider still holds the earlier accounts.
    const bool showTable = !provider_.loading() && provider_.hasDeveloperAccounts();
    if (showTable) {
        // The table is built the first time it is needed and then kept; later refreshes replace
        // only its records.
        if (!table_) {
            const L10n l10n;
            // Five data headings take columns 0 to 4, so the actions heading is column 5, the
            // value of actionsColumn. A data heading added before it means changing that constant
            // and the model's getters too.
            auto* model = new DeveloperAccountsTableModel(
                {l10n.appleListDataTableKeyColumn(), l10n.appleListDataTableNameColumn(),
                 l10n.appleListDataTableAdminColumn(), l10n.appleListDataTableTeamIdColumn(),
                 l10n.appleListDataTableAppleAPIKeyIdColumn(),
                 l10n.appleListDataTableActionsColumn()},
                this);
            table_ = new CustomPaginatedDataTable(model);
            table_->setObjectName(QStringLiteral("appleListTable"));
            // The row is turned into its account when the cell widget is made, so the button
            // belongs to the record the model holds at that moment.
            table_->table()->setCellWidgets(actionsColumn, [this, model](int row) {
                return deleteButton(model->recordAt(row));
            });
            tableSlot_->addWidget(table_);
        }
        // The cast holds because table_ is only ever created above, with this model type.
        static_cast<DeveloperAccountsTableModel*>(table_->model())
            ->setRecords(*provider_.developerAccounts());
    }
    // Null until accounts have been shown for the first time.
    if (table_)
        table_->setVisible(showTable);

    // The order matters: loading hides whatever the last fetch left, and a missing list means
    // failure and must be ruled out before the list is dereferenced. A list with no entries is a
    // valid answer and counts as empty, not failed.
    if (provider_.loading())
        state_->setState(ListStateArea::State::loading);
    else if (!provider_.developerAccounts())
        state_->setState(ListStateArea::State::failed);
    else if (provider_.developerAccounts()->isEmpty())
        state_->setState(ListStateArea::State::empty);
    else
        state_->setState(ListStateArea::State::none);
}

// The lambda keeps its own copy of the account, so a click still names the right record after the
// list has been replaced.
QWidget* AppleListView::deleteButton(const DeveloperAccount& account)
{
    return ViewParts::deleteButton(L10n().appleListDeleteButtonName(account.name),
                                   [this, account] { confirmDelete(account); });
}

// Taken by value so that the coroutine owns the account while the dialog is open; a reference
// could outlive the button's copy.
QCoro::Task<> AppleListView::confirmDelete(DeveloperAccount account)
{
    QPointer<AppleListView> self(this);
    const L10n l10n;
    const std::optional<bool> confirmed = co_await defaultModalFunction(
        this, l10n.appleListDeleteModalTitle(),
        l10n.appleListDeleteModalContent(account.name, account.key),
        l10n.appleListDeleteModalCancel(), l10n.appleListDeleteModalConfirm());
    // An optional without a value is not equal to true, so a dialog that ends without an answer
    // deletes nothing, just like a refusal.
    if (self && confirmed == true)
        provider_.deleteDeveloperAccount(account.key);
}
