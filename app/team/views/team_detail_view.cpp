#include "team/views/team_detail_view.h"

#include "apple_development/view_models/applications_table_model.h"
#include "apple_development/view_models/developer_accounts_table_model.h"
#include "commons/controls/base_info_card.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/custom_paginated_data_table.h"
#include "commons/controls/default_modal.h"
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
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int wideWindow = 1300;
constexpr int blockGap = 40;
constexpr QRgb memberActionColour = 0xFF9E9E9E;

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
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// A block's header row: its heading and, for the manager, its button.
QHBoxLayout* headerRow(const QString& title, QWidget* action)
{
    auto* row = new QHBoxLayout;
    row->addWidget(heading(title), 1);
    if (action)
        row->addWidget(action);
    return row;
}

QLabel* emptyText(const QString& text, const QString& name)
{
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

QCoro::Task<bool> deleteTeam(QPointer<TeamDetailViewModel> viewModel,
                             std::function<void()> afterDeletion)
{
    if (!viewModel)
        co_return false;
    co_return co_await viewModel->onDeleteTeamSubmit(std::move(afterDeletion));
}

QCoro::Task<bool> removeMember(QPointer<TeamDetailViewModel> viewModel, QString username)
{
    if (!viewModel)
        co_return false;
    co_return co_await viewModel->onRemoveMemberSubmit(username);
}

QCoro::Task<bool> addMember(QPointer<TeamAddMemberViewModel> viewModel)
{
    if (!viewModel)
        co_return false;
    co_return co_await viewModel->onAddMemberSubmit();
}

} // namespace

TeamDetailView::TeamDetailView(const Team& team, QWidget* parent)
    : TeamDetailView(new TeamDetailViewModel(team,
                                             locator().get<SharedProviders>()->get<TeamProvider>(),
                                             locator().get<SharedProviders>()->userProvider()),
                     column("_TeamDetailBody"), column("teamDetailStateArea"), parent)
{
}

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
    viewModel_->setParent(this);
    stateArea_->layout()->setAlignment(Qt::AlignCenter);
    connect(viewModel_, &TeamDetailViewModel::changed, this, &TeamDetailView::redraw);
    connect(viewModel_, &TeamDetailViewModel::applicationsChanged, this, &TeamDetailView::redraw);
    connect(viewModel_, &TeamDetailViewModel::accountsChanged, this, &TeamDetailView::redraw);
    redraw();
}

void TeamDetailView::redraw()
{
    delete shown_;
    shown_ = nullptr;
    members_ = nullptr;
    const bool loading = viewModel_->isLoading();
    for (QWidget* spinner : stateArea_->findChildren<Spinner*>(Qt::FindDirectChildrenOnly))
        spinner->setVisible(loading);
    if (loading) {
        if (stateArea_->findChildren<Spinner*>(Qt::FindDirectChildrenOnly).isEmpty())
            stateArea_->layout()->addWidget(new Spinner(100, 4));
        return;
    }
    auto* blocks = column(QStringLiteral("teamDetailBlocks"));
    auto* layout = static_cast<QVBoxLayout*>(blocks->layout());
    layout->addWidget(header());
    layout->addSpacing(blockGap);
    members_ = members();
    layout->addWidget(members_);
    layout->addSpacing(blockGap);
    layout->addWidget(applications());
    layout->addSpacing(blockGap);
    layout->addWidget(accounts());
    shown_ = blocks;
    body_->layout()->addWidget(blocks);
    fitMembers();
}

void TeamDetailView::resizeEvent(QResizeEvent* event)
{
    BaseTabView::resizeEvent(event);
    fitMembers();
}

void TeamDetailView::fitMembers()
{
    if (!members_)
        return;
    const int windowWidth = window()->width();
    members_->setMaximumWidth(windowWidth > wideWindow ? windowWidth / 4 : QWIDGETSIZE_MAX);
}

QWidget* TeamDetailView::header()
{
    const L10n l10n;
    const Team& team = viewModel_->team();
    auto* card = new BaseInfoCard;
    card->setObjectName(QStringLiteral("_TeamDetailInfo"));
    auto* first = new QHBoxLayout;
    QLabel* name =
        styledLabel(l10n.teamDetailNameTitle() + QStringLiteral(" <b>") +
                        team.name.toHtmlEscaped() + QStringLiteral("</b>"),
                    TextStyles::font(22), QColor::fromRgba(Colors::heading), Selectable::yes);
    name->setObjectName(QStringLiteral("teamDetailName"));
    name->setTextFormat(Qt::RichText);
    name->setWordWrap(true);
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 4);
    first->addWidget(name, 1);
    if (viewModel_->isManager()) {
        QToolButton* remove =
            svgIconButton(QStringLiteral(":/img/icons/icon--delete-forever.svg"),
                          QColor::fromRgba(Colors::error), 26, l10n.teamDetailDeleteModalTitle());
        remove->setObjectName(QStringLiteral("teamDetailDeleteButton"));
        connect(remove, &QToolButton::clicked, this, &TeamDetailView::confirmDeleteTeam);
        first->addWidget(remove);
    }
    card->column()->addLayout(first);
    if (team.manager) {
        QLabel* manager =
            styledLabel(l10n.teamDetailAdminTitle(team.manager->username, team.manager->email),
                        TextStyles::font(16), QColor::fromRgba(Colors::text), Selectable::yes);
        manager->setObjectName(QStringLiteral("teamDetailManager"));
        card->column()->addWidget(manager);
    }
    return card;
}

QWidget* TeamDetailView::members()
{
    const L10n l10n;
    const Team& team = viewModel_->team();
    const bool manager = viewModel_->isManager();
    auto* block = column(QStringLiteral("_TeamMembersList"));
    auto* layout = static_cast<QVBoxLayout*>(block->layout());
    layout->addLayout(headerRow(l10n.teamDetailHeadingMembers(),
                                manager ? actionButton(
                                              l10n.teamDetailAddMemberButton(),
                                              QStringLiteral("teamDetailAddMemberButton"),
                                              [this] { openAddMemberDialog(); }, true)
                                        : nullptr));
    layout->addSpacing(12);
    QStringList columns{l10n.teamListDataTableNameColumn()};
    if (manager)
        columns.append(l10n.teamListDataTableActionsColumn());
    const QString managerName = team.manager ? team.manager->username : QString();
    auto* model = new TeamMembersTableModel(columns, block);
    model->setMembers(team.members, managerName);
    auto* table = new CustomDataTable(model, CustomDataTable::plainDividerThickness);
    table->setItemDelegateForColumn(0, new TeamMemberDelegate(table));
    if (manager) {
        table->setCellWidgets(1, [this, model, managerName](int row) -> QWidget* {
            const QString username = model->recordAt(row);
            if (username == managerName)
                return nullptr;
            const QString tooltip = L10n().teamDetailDeleteMemberModalTitle(username);
            QToolButton* remove = svgIconButton(QStringLiteral(":/img/icons/icon--delete.svg"),
                                                QColor::fromRgba(memberActionColour), 22, tooltip);
            remove->setObjectName(QStringLiteral("teamMemberRemove_") + username);
            connect(remove, &QToolButton::clicked, this,
                    [this, username] { confirmRemoveMember(username); });
            return remove;
        });
    }
    table->setObjectName(QStringLiteral("teamMembersTable"));
    layout->addWidget(table);
    return block;
}

QWidget* TeamDetailView::applications()
{
    const L10n l10n;
    auto* block = column(QStringLiteral("_TeamApplicationsList"));
    auto* layout = static_cast<QVBoxLayout*>(block->layout());
    QPointer<TeamDetailViewModel> detail = viewModel_;
    layout->addLayout(
        headerRow(l10n.teamDetailHeadingApplications(),
                  viewModel_->isManager()
                      ? actionButton(l10n.teamDetailUpdateApplicationsListButton(),
                                     QStringLiteral("teamDetailManageApplicationsButton"),
                                     [this] { openManageApplicationsDialog(this, viewModel_); })
                      : nullptr));
    layout->addSpacing(12);
    const QList<Application>& shown = viewModel_->applicationsNotifier();
    if (shown.isEmpty()) {
        layout->addWidget(
            emptyText(l10n.teamDetailNoApplications(), QStringLiteral("teamDetailNoApplications")));
        return block;
    }
    auto* model = new ApplicationsTableModel(
        {l10n.teamDetailDataTableKeyColumn(), l10n.teamDetailDataTableNameColumn(),
         l10n.teamDetailDataTableAppleNameColumn(), l10n.teamDetailDataTableBundleIdColumn(),
         l10n.teamDetailDataTableAccountColumn()},
        block);
    model->setRecords(shown);
    auto* table = new CustomPaginatedDataTable(model);
    table->setObjectName(QStringLiteral("teamApplicationsTable"));
    layout->addWidget(table);
    return block;
}

QWidget* TeamDetailView::accounts()
{
    const L10n l10n;
    auto* block = column(QStringLiteral("_TeamAccountsList"));
    auto* layout = static_cast<QVBoxLayout*>(block->layout());
    layout->addLayout(
        headerRow(l10n.teamDetailHeadingAccounts(),
                  viewModel_->isManager()
                      ? actionButton(l10n.teamDetailUpdateAccountsListButton(),
                                     QStringLiteral("teamDetailManageAccountsButton"),
                                     [this] { openManageAccountsDialog(this, viewModel_); })
                      : nullptr));
    layout->addSpacing(12);
    const QList<DeveloperAccount>& shown = viewModel_->accountsNotifier();
    if (shown.isEmpty()) {
        layout->addWidget(
            emptyText(l10n.teamDetailNoAccounts(), QStringLiteral("teamDetailNoAccounts")));
        return block;
    }
    auto* model = new DeveloperAccountsTableModel({l10n.teamDetailDataTableKeyColumn(),
                                                   l10n.teamDetailDataTableNameColumn(),
                                                   l10n.teamDetailAccountDataTableAdminColumn()},
                                                  block);
    model->setRecords(shown);
    auto* table = new CustomPaginatedDataTable(model);
    table->setObjectName(QStringLiteral("teamAccountsTable"));
    layout->addWidget(table);
    return block;
}

void TeamDetailView::confirmDeleteTeam()
{
    const L10n l10n;
    QPointer<TeamDetailView> self = this;
    std::function<void()> afterDeletion = [self] {
        if (StackRouter* router = self ? StackRouter::of(self) : nullptr)
            router->pop(QVariant::fromValue(static_cast<int>(RouteId::teamList)));
    };
    QPointer<TeamDetailViewModel> viewModel = viewModel_;
    defaultModalFunction(
        this, l10n.teamDetailDeleteModalTitle(),
        l10n.teamDetailDeleteModalContent(viewModel_->team().name),
        l10n.teamDetailDeleteModalCancel(), l10n.teamDetailDeleteModalConfirm(), nullptr, false,
        [viewModel, afterDeletion] { return deleteTeam(viewModel, afterDeletion); });
}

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
    connect(viewModel, &TeamAddMemberViewModel::changed, input, [input, viewModel] {
        const auto& errors = viewModel->errors();
        input->setErrorText(viewModel->checks->shownError(viewModel->username,
                                                          errors ? errors->message : std::nullopt));
    });
    QPointer<TeamAddMemberViewModel> state = viewModel;
    openTeamFormDialog(this, l10n.teamDetailAddMemberModalTitle(), input, viewModel,
                       l10n.teamDetailAddMemberModalCancel(),
                       l10n.teamDetailAddMemberModalConfirm(),
                       [state] { return addMember(state); });
}
