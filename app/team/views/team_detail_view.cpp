/*
 * Shows one team and gives its manager the controls to change it. The view model's changed signal
 * leads to showState, which shows a spinner while loading, builds the blocks when there are none
 * or the manager status flipped, and otherwise only refreshes the header and the member rows.
 * Applications and accounts have signals of their own that refill just their table. The block
 * methods set the label, table and model pointers, so build has to run before anything is written
 * into them. Deleting, adding and removing go through dialogs, whose actions hold guarded pointers
 * to the state they submit to.
 */
#include "team/views/team_detail_view.h"

#include "apple_development/view_models/applications_table_model.h"
#include "apple_development/view_models/developer_accounts_table_model.h"
#include "commons/controls/base_info_card.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/custom_paginated_data_table.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/spinner.h"
#include "commons/controls/styled_label.h"
#include "commons/controls/svg_icon.h"
#include "commons/controls/text_form_input.h"
#include "commons/controls/tinted_svg.h"
#include "commons/forms/input_checks.h"
#include "commons/utils/documentation.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/stack_router.h"
#include "shared_providers.h"
#include "styles/colors.h"
#include "styles/text_styles.h"
#include "team/provider/team_provider.h"
#include "team/view_models/team_add_member_view_model.h"
#include "team/view_models/team_detail_view_model.h"
#include "team/view_models/team_members_table_model.h"
#include "team/views/team_form_dialog.h"
#include "team/views/team_manage_dialog.h"
#include "team/views/team_member_delegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Above this window width the members block is limited to a quarter of the window; at exactly 1300
// it is not.
constexpr int wideWindow = 1300;
constexpr int blockGap = 40;
constexpr QRgb memberActionColour = 0xFF9E9E9E;

// A vertical container without margins or gaps, so blocks are spaced only by what is added
// explicitly. Its layout is a QVBoxLayout, which the casts elsewhere in this code depend on.
QWidget* column(const QString& name)
{
    auto* widget = new QWidget;
    widget->setObjectName(name);
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

QLabel* heading(const QString& text)
{
    QLabel* label =
        styledLabel(text, TextStyles::font(22, QFont::Medium), QColor::fromRgba(Colors::heading));
    // With an ignored width the heading can shrink below the width of its text instead of forcing
    // the block wider; the stretch factor in headerRow gives it the room that is left.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// A block's header row: its heading and, for the manager, its button.
QHBoxLayout* headerRow(const QString& title, QWidget* action)
{
    // Has no parent until the caller adds it to a block's layout, which then takes over the row
    // and its widgets.
    auto* row = new QHBoxLayout;
    row->addWidget(heading(title), 1);
    // Null stands for a user who is not the manager: the heading then fills the row alone.
    if (action)
        row->addWidget(action);
    return row;
}

QLabel* emptyText(const QString& text, const QString& name)
{
    // Made once with its block; showApplications and showAccounts later show or hide it depending
    // on their list.
    QLabel* label =
        styledLabel(text, TextStyles::font(16, QFont::Light), QColor::fromRgba(Colors::text));
    label->setObjectName(name);
    return label;
}

CustomElevatedButton* actionButton(const QString& text, const QString& name,
                                   std::function<void()> action, bool withPlus = false)
{
    auto* button = new CustomElevatedButton(text, std::move(action));
    button->setObjectName(name);
    if (withPlus)
        button->setIcon(
            tintedSvgIcon(QStringLiteral(":/img/icons/icon--add.svg"), Qt::white, QSize(20, 20)));
    return button;
}

// The arguments are taken by value because a coroutine can outlast the call that starts it: the
// copies live in its frame while it waits. The modal's lambda only calls this function and is no
// coroutine itself, so nothing suspended depends on the lambda's captures.
QCoro::Task<bool> deleteTeam(QPointer<TeamDetailViewModel> viewModel,
                             std::function<void()> afterDeletion)
{
    // A view model that is already gone ends the action with false, without any submit.
    if (!viewModel)
        co_return false;
    co_return co_await viewModel->onDeleteTeamSubmit(std::move(afterDeletion));
}

QCoro::Task<bool> removeMember(QPointer<TeamDetailViewModel> viewModel, QString username)
{
    if (!viewModel)
        co_return false;
    // This is the coroutine's own copy of the name, so it stays valid through the wait even if the
    // member row it came from is gone by then.
    co_return co_await viewModel->onRemoveMemberSubmit(username);
}

// Here the view model belongs to the add dialog, not to the view, so the pointer turns null once
// that dialog is deleted.
QCoro::Task<bool> addMember(QPointer<TeamAddMemberViewModel> viewModel)
{
    if (!viewModel)
        co_return false;
    co_return co_await viewModel->onAddMemberSubmit();
}

} // namespace

// Makes the view model and both columns before delegating, because the base class and this class's
// own members need the same two widgets.
TeamDetailView::TeamDetailView(const Team& team, QWidget* parent)
    : TeamDetailView(new TeamDetailViewModel(team,
                                             locator().get<SharedProviders>()->get<TeamProvider>(),
                                             locator().get<SharedProviders>()->userProvider()),
                     column("_TeamDetailBody"), column("teamDetailStateArea"), parent)
{
}

// The base class is constructed before the members, so body_ and stateArea_ are not set yet when
// BaseTabView gets its configuration. That is why the columns come in as parameters and the lambda
// captures the parameter instead of the member.
TeamDetailView::TeamDetailView(TeamDetailViewModel* viewModel, QWidget* body, QWidget* state,
                               QWidget* parent)
    : BaseTabView({.title = L10n().teamTitle(),
                   .subtitle = L10n().teamSubTitle(),
                   .learnMoreUrl = Documentation::referenceGuide(QStringLiteral("teams")),
                   .body = body,
                   .fillRemaining = [state] { return state; }},
                  parent)
    , viewModel_(viewModel)
    , body_(body)
    , stateArea_(state)
{
    setObjectName(QStringLiteral("TeamDetailView"));
    // Ties the view model's life to the view, which is why the dialogs opened from here keep only
    // guarded pointers to it.
    viewModel_->setParent(this);
    stateArea_->layout()->setAlignment(Qt::AlignCenter);
    connect(viewModel_, &TeamDetailViewModel::changed, this, &TeamDetailView::showState);
    connect(viewModel_, &TeamDetailViewModel::applicationsChanged, this,
            &TeamDetailView::showApplications);
    connect(viewModel_, &TeamDetailViewModel::accountsChanged, this, &TeamDetailView::showAccounts);
    // The signals report later changes only, so the present state is drawn once by hand.
    showState();
}

// Spinner and blocks are independent of each other: a reload after the first fetch brings the
// spinner back, but leaves the blocks that are already there in place until the new state arrives.
void TeamDetailView::showState()
{
    const bool loading = viewModel_->isLoading();
    // A spinner from an earlier load is reused: it is hidden when loading ends and shown again by
    // the next load, so the one below is added only when there is none.
    for (QWidget* spinner : stateArea_->findChildren<Spinner*>(Qt::FindDirectChildrenOnly))
        spinner->setVisible(loading);
    if (loading) {
        if (stateArea_->findChildren<Spinner*>(Qt::FindDirectChildrenOnly).isEmpty())
            stateArea_->layout()->addWidget(new Spinner(100, 4));
        return;
    }
    // The manager's controls change the blocks' shape: they are made again
    // only when the signed-in user stops or starts managing the team.
    if (!blocks_ || managerControls_ != viewModel_->isManager()) {
        build();
        return;
    }
    showTeam();
}

void TeamDetailView::build()
{
    // The old container takes its labels and tables with it, so the pointers into it must be set
    // again below before they are read. On the first build the pointer is null and the delete does
    // nothing.
    delete blocks_;
    // Recorded before the blocks are made, because each block method reads it to decide on its
    // buttons, and showState later compares it with the current status.
    managerControls_ = viewModel_->isManager();
    blocks_ = column(QStringLiteral("teamDetailBlocks"));
    auto* layout = static_cast<QVBoxLayout*>(blocks_->layout());
    layout->addWidget(header());
    layout->addSpacing(blockGap);
    members_ = members();
    layout->addWidget(members_);
    layout->addSpacing(blockGap);
    layout->addWidget(applications());
    layout->addSpacing(blockGap);
    layout->addWidget(accounts());
    // The blocks start out empty. Signals for applications or accounts that came before the first
    // build were ignored, so all three are filled here from the view model's current state.
    showTeam();
    showApplications();
    showAccounts();
    body_->layout()->addWidget(blocks_);
    // A new members block has no width limit yet; without this call it would get one only at the
    // next resize.
    fitMembers();
}

// Needs the blocks to exist: showState calls it only after checking that, and build only once they
// are made.
void TeamDetailView::showTeam()
{
    const L10n l10n;
    const Team& team = viewModel_->team();
    // The label renders rich text, so the team's name is escaped: A&B is passed on as A&amp;B and
    // is shown as typed, and angle brackets are not read as markup.
    name_->setText(l10n.teamDetailNameTitle() + QStringLiteral(" <b>") + team.name.toHtmlEscaped() +
                   QStringLiteral("</b>"));
    // Without a manager the label keeps its former text, but the next statement hides it.
    if (team.manager)
        manager_->setText(l10n.teamDetailAdminTitle(team.manager->username, team.manager->email));
    manager_->setVisible(team.manager.has_value());
    membersModel_->setMembers(team.members, team.manager ? team.manager->username : QString());
}

// Its signal can arrive before the first build, when there is no table to fill. Nothing is lost by
// returning then, as build calls this method again.
void TeamDetailView::showApplications()
{
    if (!blocks_)
        return;
    const QList<Application>& shown = viewModel_->applicationsNotifier();
    applicationsModel_->setRecords(shown);
    // The table and the text exclude each other: no records show the text, one or more show the
    // table.
    applicationsTable_->setVisible(!shown.isEmpty());
    noApplications_->setVisible(shown.isEmpty());
}

// Works like showApplications, on the accounts' own model, table and text, so a change in one list
// does not touch the other.
void TeamDetailView::showAccounts()
{
    if (!blocks_)
        return;
    const QList<DeveloperAccount>& shown = viewModel_->accountsNotifier();
    accountsModel_->setRecords(shown);
    accountsTable_->setVisible(!shown.isEmpty());
    noAccounts_->setVisible(shown.isEmpty());
}

// The limit of the members block depends on the window's width, so it is worked out again on each
// resize. The event may come before the first build, which fitMembers allows for.
void TeamDetailView::resizeEvent(QResizeEvent* event)
{
    BaseTabView::resizeEvent(event);
    fitMembers();
}

void TeamDetailView::fitMembers()
{
    if (!members_)
        return;
    // Measured on the whole window, not on this view, so anything beside the view counts towards
    // the threshold as well.
    const int windowWidth = window()->width();
    // A window 1600 wide limits the block to 400. At 1300 or less, QWIDGETSIZE_MAX is Qt's value
    // for no limit, so a cap set while the window was wide is lifted when it shrinks.
    members_->setMaximumWidth(windowWidth > wideWindow ? windowWidth / 4 : QWIDGETSIZE_MAX);
}

// Both labels are created empty; showTeam writes their text, now and after each later change.
QWidget* TeamDetailView::header()
{
    const L10n l10n;
    auto* card = new BaseInfoCard;
    card->setObjectName(QStringLiteral("_TeamDetailInfo"));
    auto* first = new QHBoxLayout;
    name_ = styledLabel(QString(), TextStyles::font(22), QColor::fromRgba(Colors::heading),
                        Selectable::yes);
    name_->setObjectName(QStringLiteral("teamDetailName"));
    name_->setTextFormat(Qt::RichText);
    name_->setWordWrap(true);
    // Leaves room for two lines of the wrapped name and a few pixels more: with a line spacing of
    // 30 that is 30 * 2 + 4 = 64. A third line does not fit.
    name_->setMaximumHeight(name_->fontMetrics().lineSpacing() * 2 + 4);
    first->addWidget(name_, 1);
    if (managerControls_) {
        IconButton* remove =
            svgIconButton(QStringLiteral(":/img/icons/icon--delete-forever.svg"),
                          QColor::fromRgba(Colors::error), 26, l10n.teamDetailDeleteModalTitle());
        remove->setObjectName(QStringLiteral("teamDetailDeleteButton"));
        // The click only opens the confirmation dialog; the deletion itself starts from that
        // dialog's confirm button.
        connect(remove, &IconButton::clicked, this, &TeamDetailView::confirmDeleteTeam);
        first->addWidget(remove);
    }
    card->column()->addLayout(first);
    manager_ = styledLabel(QString(), TextStyles::font(16), QColor::fromRgba(Colors::text),
                           Selectable::yes);
    manager_->setObjectName(QStringLiteral("teamDetailManager"));
    card->column()->addWidget(manager_);
    return card;
}

QWidget* TeamDetailView::members()
{
    const L10n l10n;
    auto* block = column(QStringLiteral("_TeamMembersList"));
    auto* layout = static_cast<QVBoxLayout*>(block->layout());
    layout->addLayout(headerRow(l10n.teamDetailHeadingMembers(),
                                managerControls_ ? actionButton(
                                                       l10n.teamDetailAddMemberButton(),
                                                       QStringLiteral("teamDetailAddMemberButton"),
                                                       [this] { openAddMemberDialog(); }, true)
                                                 : nullptr));
    layout->addSpacing(12);
    QStringList columns{l10n.teamListDataTableNameColumn()};
    // The second heading makes the actions column, so column 1 exists under the same condition as
    // the widgets set on it below.
    if (managerControls_)
        columns.append(l10n.teamListDataTableActionsColumn());
    membersModel_ = new TeamMembersTableModel(columns, block);
    auto* table = new CustomDataTable(membersModel_, CustomDataTable::plainDividerThickness);
    // Set on column 0, the one column in which the model marks the manager.
    table->setCellDelegate(0, new TeamMemberDelegate(table));
    if (managerControls_) {
        table->setCellWidgets(1, [this](int row) -> QWidget* {
            // The name is read while the row's widget is made and copied into the click handler. A
            // row number kept instead could stand for another member once the list has changed.
            const QString username = membersModel_->recordAt(row);
            // The manager's row gets no widget, so the table offers no way to remove the manager.
            if (membersModel_->isManager(username))
                return nullptr;
            const QString tooltip = L10n().teamDetailDeleteMemberModalTitle(username);
            IconButton* remove = svgIconButton(QStringLiteral(":/img/icons/icon--delete.svg"),
                                               QColor::fromRgba(memberActionColour), 22, tooltip);
            remove->setObjectName(QStringLiteral("teamMemberRemove_") + username);
            connect(remove, &IconButton::clicked, this,
                    [this, username] { confirmRemoveMember(username); });
            return remove;
        });
    }
    table->setObjectName(QStringLiteral("teamMembersTable"));
    layout->addWidget(table);
    return block;
}

// Makes both the table and the text for an empty list; showApplications decides which of them is
// seen.
QWidget* TeamDetailView::applications()
{
    const L10n l10n;
    auto* block = column(QStringLiteral("_TeamApplicationsList"));
    auto* layout = static_cast<QVBoxLayout*>(block->layout());
    layout->addLayout(headerRow(
        l10n.teamDetailHeadingApplications(),
        managerControls_ ? actionButton(l10n.teamDetailUpdateApplicationsListButton(),
                                        QStringLiteral("teamDetailManageApplicationsButton"),
                                        [this] { openManageApplicationsDialog(this, viewModel_); })
                         : nullptr));
    layout->addSpacing(12);
    noApplications_ =
        emptyText(l10n.teamDetailNoApplications(), QStringLiteral("teamDetailNoApplications"));
    layout->addWidget(noApplications_);
    // The model gets the block as its parent, so a rebuild that deletes the blocks removes the
    // model too.
    applicationsModel_ = new ApplicationsTableModel(
        {l10n.teamDetailDataTableKeyColumn(), l10n.teamDetailDataTableNameColumn(),
         l10n.teamDetailDataTableAppleNameColumn(), l10n.teamDetailDataTableBundleIdColumn(),
         l10n.teamDetailDataTableAccountColumn()},
        block);
    applicationsTable_ = new CustomPaginatedDataTable(applicationsModel_);
    applicationsTable_->setObjectName(QStringLiteral("teamApplicationsTable"));
    layout->addWidget(applicationsTable_);
    return block;
}

// Built like the applications block, with three columns and the dialog for accounts behind its
// button.
QWidget* TeamDetailView::accounts()
{
    const L10n l10n;
    auto* block = column(QStringLiteral("_TeamAccountsList"));
    auto* layout = static_cast<QVBoxLayout*>(block->layout());
    layout->addLayout(headerRow(
        l10n.teamDetailHeadingAccounts(),
        managerControls_ ? actionButton(l10n.teamDetailUpdateAccountsListButton(),
                                        QStringLiteral("teamDetailManageAccountsButton"),
                                        [this] { openManageAccountsDialog(this, viewModel_); })
                         : nullptr));
    layout->addSpacing(12);
    noAccounts_ = emptyText(l10n.teamDetailNoAccounts(), QStringLiteral("teamDetailNoAccounts"));
    layout->addWidget(noAccounts_);
    accountsModel_ = new DeveloperAccountsTableModel({l10n.teamDetailDataTableKeyColumn(),
                                                      l10n.teamDetailDataTableNameColumn(),
                                                      l10n.teamDetailAccountDataTableAdminColumn()},
                                                     block);
    accountsTable_ = new CustomPaginatedDataTable(accountsModel_);
    accountsTable_->setObjectName(QStringLiteral("teamAccountsTable"));
    layout->addWidget(accountsTable_);
    return block;
}

void TeamDetailView::confirmDeleteTeam()
{
    const L10n l10n;
    QPointer<TeamDetailView> self = this;
    // Runs after the deletion, when the view may be gone already: self is then null, no router is
    // looked up and no navigation takes place. A view outside any router is left alone as well.
    std::function<void()> afterDeletion = [self] {
        if (StackRouter* router = self ? StackRouter::of(self) : nullptr)
            router->pop(QVariant::fromValue(static_cast<int>(RouteId::teamList)));
    };
    // The modal's action gets a guarded copy instead of this, so a confirm after the view model's
    // end returns false and does not reach a deleted object.
    QPointer<TeamDetailViewModel> viewModel = viewModel_;
    defaultModalFunction(
        this, l10n.teamDetailDeleteModalTitle(),
        l10n.teamDetailDeleteModalContent(viewModel_->team().name),
        l10n.teamDetailDeleteModalCancel(), l10n.teamDetailDeleteModalConfirm(), nullptr, false,
        [viewModel, afterDeletion] { return deleteTeam(viewModel, afterDeletion); });
}

// The lambda copies the name, because the reference passed in need not last until the user
// confirms.
void TeamDetailView::confirmRemoveMember(const QString& username)
{
    const L10n l10n;
    QPointer<TeamDetailViewModel> viewModel = viewModel_;
    defaultModalFunction(this, l10n.teamDetailDeleteMemberModalTitle(username),
                         l10n.teamDetailDeleteMemberModalContent(username),
                         l10n.appleListDeleteModalCancel(), l10n.appleListDeleteModalConfirm(),
                         nullptr, false,
                         [viewModel, username] { return removeMember(viewModel, username); });
}

void TeamDetailView::openAddMemberDialog()
{
    const L10n l10n;
    auto* viewModel = new TeamAddMemberViewModel(viewModel_);
    auto* input = new TextFormInput({.controller = viewModel->username,
                                     .placeholder = l10n.teamDetailAddMemberFormNamePlaceholder()});
    input->setObjectName(QStringLiteral("teamAddMemberInput"));
    // The view model is the sender, so its plain pointer is valid whenever this runs. With the
    // input as context, the connection ends when the input is deleted.
    connect(viewModel, &TeamAddMemberViewModel::changed, input, [input, viewModel] {
        // The message is read only if there is an errors object; otherwise nullopt goes to
        // shownError in its place.
        const auto& errors = viewModel->errors();
        input->setErrorText(viewModel->checks->shownError(viewModel->username,
                                                          errors ? errors->message : std::nullopt));
    });
    // The plain pointer goes to the dialog, which becomes the owner. The confirm action keeps this
    // guarded one, which turns null when the dialog deletes the view model.
    QPointer<TeamAddMemberViewModel> state = viewModel;
    openTeamFormDialog(this, l10n.teamDetailAddMemberModalTitle(), input, viewModel,
                       l10n.teamDetailAddMemberModalCancel(),
                       l10n.teamDetailAddMemberModalConfirm(),
                       [state] { return addMember(state); });
}
