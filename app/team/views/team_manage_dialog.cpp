/*
 * Opens the dialogs that link applications or developer accounts to a team. Each of the two open
 * functions makes its own view model and passes it to openDialog, which puts a ManageContent into
 * a modal and makes the modal the owner of the view model. The content rebuilds itself on the view
 * model's changed signal as an error, a spinner or the list of check boxes, and a change of any
 * box decides again whether Save is enabled. The content is created before the modal and receives
 * the Save button afterwards, because the modal is what makes that button.
 */
#include "team/views/team_manage_dialog.h"

#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "commons/controls/check_box.h"
#include "commons/controls/check_box_list_view.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/spinner.h"
#include "commons/controls/styled_label.h"
#include "commons/forms/check_box_list_view_controller.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "shared_providers.h"
#include "styles/colors.h"
#include "styles/text_styles.h"
#include "team/view_models/team_manage_accounts_view_model.h"
#include "team/view_models/team_manage_applications_view_model.h"
#include "user/provider/user_provider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int listHeight = 260;

// One row: its check box, its name, the lock message of a locked row, and the
// row's error under it. A click anywhere on the row toggles its box (a locked
// box ignores it).
class CheckboxableListItem : public QWidget {
public:
    CheckboxableListItem(const QString& name, CheckBox* box, std::optional<QString> error)
        : box_(box)
    {
        setObjectName(QStringLiteral("_CheckboxableListItem"));
        // The whole row acts as the box's click area, so it shows the box's cursor too.
        setCursor(box->cursor());
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(2);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(box);
        QLabel* label = styledLabel(name, TextStyles::font(16), QColor::fromRgba(Colors::text));
        label->setObjectName(QStringLiteral("checkboxRowName"));
        row->addWidget(label);
        box->setAccessibleName(name);
        const CheckBoxController* controller = box->controller();
        // A locked box without a message gets the same layout as an unlocked one: the stretch
        // below keeps the name next to the box.
        if (controller->isLocked() && controller->isLockedMessage()) {
            QLabel* lock = styledLabel(QStringLiteral("(") + *controller->isLockedMessage() + u')',
                                       TextStyles::font(14), QColor::fromRgba(Colors::accent));
            lock->setObjectName(QStringLiteral("checkboxLockedMessage"));
            lock->setWordWrap(true);
            lock->setMaximumHeight(lock->fontMetrics().lineSpacing() * 2);
            row->addWidget(lock, 1);
        } else {
            row->addStretch(1);
        }
        column->addLayout(row);
        if (error) {
            QLabel* message =
                styledLabel(*error, TextStyles::font(13), QColor::fromRgba(Colors::fieldError));
            message->setObjectName(QStringLiteral("checkboxRowError"));
            message->setWordWrap(true);
            column->addWidget(message);
        }
    }

protected:
    // Accepting the press makes this row receive the matching release; an ignored press would go
    // on to the parent, and the release with it.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // As with a button, only a left click released inside the row counts, so dragging out of
        // it cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            box_->click();
    }

private:
    CheckBox* box_;
};

// The dialog's content, rebuilt whenever its state object changes.
class ManageContent : public QWidget {
public:
    ManageContent(TeamManageViewModel* viewModel, QString noItemsText)
        : viewModel_(viewModel)
        , noItemsText_(std::move(noItemsText))
    {
        setObjectName(QStringLiteral("teamManageContent"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        connect(viewModel, &TeamManageViewModel::changed, this, &ManageContent::rebuild);
        // There is no Save button yet at this point, so refreshSave returns early; setSaveButton
        // makes up for it.
        rebuild();
    }

    // Save is enabled only while some row differs from its state at opening.
    void setSaveButton(QWidget* save)
    {
        save_ = save;
        refreshSave();
    }

private:
    void rebuild()
    {
        // The box connections made below use the shown widget as context, so deleting it also
        // drops them. Otherwise boxes that outlive a rebuild would call refreshSave once more for
        // every rebuild.
        delete shown_;
        // Tested first, so an error is shown whatever the loading flag says.
        if (viewModel_->loadError()) {
            QLabel* error = styledLabel(*viewModel_->loadError(), TextStyles::font(16),
                                        QColor::fromRgba(Colors::error));
            error->setObjectName(QStringLiteral("teamManageLoadError"));
            error->setWordWrap(true);
            shown_ = error;
        } else if (viewModel_->isLoading()) {
            shown_ = new Spinner(24, 2);
        } else {
            QVariantList names;
            for (const QString& name : viewModel_->rowNames())
                names.append(name);
            CheckBoxListViewController* controller = viewModel_->checkBoxListViewController();
            // The row builder is kept by the list, so it holds a guarded pointer: without the
            // controller, or without an entry for the index, a row is made with no error.
            QPointer<CheckBoxListViewController> rows = controller;
            shown_ = new CheckBoxListView(
                names, controller,
                [rows](const QVariant& name, int index, CheckBox* box) {
                    return new CheckboxableListItem(
                        name.toString(), box, rows ? rows->rowErrors().value(index) : std::nullopt);
                },
                [this] {
                    QLabel* none = styledLabel(noItemsText_, TextStyles::font(16),
                                               QColor::fromRgba(Colors::text));
                    none->setObjectName(QStringLiteral("teamManageNoItems"));
                    none->setAlignment(Qt::AlignCenter);
                    none->setWordWrap(true);
                    return none;
                });
            // Each row counts 40 and the list 20 more: three rows give 140, six reach the limit of
            // 260 and further rows do not raise it. An empty list gets no minimum.
            if (!names.isEmpty())
                shown_->setMinimumHeight(
                    qMin(listHeight, 40 * static_cast<int>(names.size()) + 20));
            for (CheckBoxController* box : controller->controllers())
                connect(box, &CheckBoxController::changed, shown_, [this] { refreshSave(); });
        }
        layout()->addWidget(shown_);
        // The rebuild may have changed the loading state or the rows, and both count for the Save
        // button.
        refreshSave();
    }

    void refreshSave()
    {
        if (!save_)
            return;
        // The controller is null until the rows are built; Save stays disabled then, as it does
        // during loading.
        const CheckBoxListViewController* rows = viewModel_->checkBoxListViewController();
        const bool changed =
            !viewModel_->isLoading() && rows && rows->controllersHasChanged().contains(true);
        FocusHandover::setEnabled(save_, changed);
    }

    TeamManageViewModel* viewModel_;
    QString noItemsText_;
    // The one widget in the layout at a time: the error, the spinner or the list.
    QWidget* shown_ = nullptr;
    // Guarded because the button belongs to the modal, not to this widget.
    QPointer<QWidget> save_;
};

// Like its counterpart for accounts, it checks the view model before submitting, since closing the
// dialog may have deleted it. The pointer is held by value in the coroutine's frame.
QCoro::Task<bool> saveApplications(QPointer<TeamManageApplicationsViewModel> viewModel)
{
    if (!viewModel)
        co_return false;
    co_return co_await viewModel->onSaveApplicationListSubmit();
}

QCoro::Task<bool> saveAccounts(QPointer<TeamManageAccountsViewModel> viewModel)
{
    if (!viewModel)
        co_return false;
    co_return co_await viewModel->onSaveAccountsListSubmit();
}

void openDialog(QWidget* screen, TeamManageViewModel* viewModel, const QString& title,
                const QString& noItems, const QString& cancel, const QString& confirm,
                Button::Action save)
{
    auto* content = new ManageContent(viewModel, noItems);
    auto* modal = new DefaultModal(screen->window(), title, QString(), cancel, confirm, content,
                                   false, std::move(save));
    modal->setObjectName(QStringLiteral("TeamManageDialog"));
    // The view model lives as long as its modal, so every opening starts from a new one.
    viewModel->setParent(modal);
    // Looked up by object name, as the content was passed to the modal before the button existed
    // for it.
    content->setSaveButton(modal->findChild<QWidget*>(QStringLiteral("DefaultModalConfirm")));
    modal->open();
}

} // namespace

void openManageApplicationsDialog(QWidget* screen, TeamDetailViewModel* teamDetail)
{
    const L10n l10n;
    auto* viewModel = new TeamManageApplicationsViewModel(
        locator().get<SharedProviders>()->get<ApplicationsProvider>(), teamDetail);
    viewModel->setObjectName(QStringLiteral("TeamManageApplicationsViewModel"));
    // Keeps the concrete type: openDialog sees only the base class, where save is protected, while
    // the submit method called here belongs to the derived one.
    QPointer<TeamManageApplicationsViewModel> state = viewModel;
    openDialog(screen, viewModel, l10n.teamDetailUpdateApplicationsListModalTitle(),
               l10n.teamDetailUpdateApplicationsListModalNoItems(),
               l10n.teamDetailUpdateApplicationsListModalCancel(),
               l10n.teamDetailUpdateApplicationsListModalConfirm(),
               [state] { return saveApplications(state); });
}

// Follows the same steps as the applications dialog, with AppleProvider as the source of the
// shared list.
void openManageAccountsDialog(QWidget* screen, TeamDetailViewModel* teamDetail)
{
    const L10n l10n;
    auto* viewModel = new TeamManageAccountsViewModel(
        locator().get<SharedProviders>()->get<AppleProvider>(), teamDetail);
    viewModel->setObjectName(QStringLiteral("TeamManageAccountsViewModel"));
    QPointer<TeamManageAccountsViewModel> state = viewModel;
    openDialog(screen, viewModel, l10n.teamDetailUpdateAccountsListModalTitle(),
               l10n.teamDetailUpdateAccountsListModalNoItems(),
               l10n.teamDetailUpdateAccountsListModalCancel(),
               l10n.teamDetailUpdateAccountsListModalConfirm(),
               [state] { return saveAccounts(state); });
}
