/*
 * Builds the form for adding a developer account and keeps it in step with its view-model. Inputs
 * share the view-model's controllers, so typed text needs no copying. The button and Enter both
 * lead to submit, which gives the view-model a callback for success; the changed signals it emits
 * bring control back to refresh, which redraws errors, texts and enabled states. The constructor
 * creates the widgets before it connects signals and calls refresh, because refresh uses them
 * without testing most of them.
 */
#include "apple_development/views/apple_add_form.h"

#include "apple_development/provider/apple_provider.h"
#include "apple_development/view_models/apple_add_view_model.h"
#include "apple_development/views/view_parts.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/form_error_line.h"
#include "commons/controls/form_input_label_info_vertical.h"
#include "commons/controls/form_validator.h"
#include "commons/controls/text_form_input.h"
#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/utils/documentation.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "shared_providers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int fieldGap = 18;

QUrl help(const char* anchor)
{
    return QUrl(Documentation::referenceGuide(QLatin1String(anchor)));
}

} // namespace

AppleAddForm::AppleAddForm(QWidget* parent)
    : QWidget(parent)
    , viewModel_(
          new AppleAddViewModel(locator().get<SharedProviders>()->get<AppleProvider>(), this))
{
    setObjectName(QStringLiteral("appleAddForm"));
    const L10n l10n;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(fieldGap);

    // Adds one labelled input to the column and returns the inner input, which is what refresh
    // needs later to set errors and the Enter handler. Calls run in the order the fields appear on
    // screen.
    const auto field = [&](const QString& objectName, const QString& label, const char* anchor,
                           TextFormInputOptions options) {
        auto* labelled = new FormInputLabelInfoVertical(label, help(anchor), std::move(options));
        labelled->input()->setObjectName(objectName);
        column->addWidget(labelled);
        return labelled->input();
    };
    teamId_ = field(
        QStringLiteral("appleAddTeamIdInput"), l10n.appleAddFormTeamIdLabel(), "team-id",
        {.controller = viewModel_->teamId, .placeholder = l10n.appleAddFormTeamIdPlaceholder()});
    name_ =
        field(QStringLiteral("appleAddNameInput"), l10n.appleAddFormNameLabel(), "id2",
              {.controller = viewModel_->name, .placeholder = l10n.appleAddFormNamePlaceholder()});
    keyId_ = field(
        QStringLiteral("appleAddKeyIdInput"), l10n.appleAddFormKeyIdLabel(), "key-id",
        {.controller = viewModel_->keyId, .placeholder = l10n.appleAddFormKeyIdPlaceholder()});
    issuerId_ = field(QStringLiteral("appleAddIssuerIdInput"), l10n.appleAddFormIssuerIdLabel(),
                      "issuer-id",
                      {.controller = viewModel_->issuerId,
                       .placeholder = l10n.appleAddFormIssuerIdPlaceholder()});
    privateKeyPath_ = field(QStringLiteral("appleAddPrivateKeyPathInput"),
                            l10n.appleAddFormPrivateKeyPathLabel(), "private-key-path",
                            {.controller = viewModel_->privateKeyPath,
                             .placeholder = l10n.appleAddFormPrivateKeyPathPlaceholder(),
                             .onTap = [this] { viewModel_->pickPrivateKeyPathFile(); },
                             .readOnly = true,
                             .isFilePicker = true});
    // The path is filled by picking a file, so the line edit takes no focus from Tab or a click.
    privateKeyPath_->lineEdit()->setFocusPolicy(Qt::NoFocus);
    // The button is made inside the input and can be reached only by its object name. The search
    // gives null if no child has that name, which is why refresh tests the pointer.
    pickerButton_ = privateKeyPath_->findChild<QWidget*>(QStringLiteral("FilePickerButton"));

    nonFieldErrors_ = formErrorLine(QStringLiteral("appleAddNonFieldErrors"));
    detail_ = formErrorLine(QStringLiteral("appleAddDetail"));
    column->addWidget(nonFieldErrors_);
    column->addWidget(detail_);
    button_ = ViewParts::submitButton(QStringLiteral("appleAddButton"), l10n.appleAddButton(),
                                      [this] { submit(); });
    column->addSpacing(10);
    column->addWidget(button_);

    connect(viewModel_, &AppleAddViewModel::changed, this, &AppleAddForm::refresh);
    // The provider is looked up when the signal arrives, not captured when the form is built.
    connect(&locator().get<SharedProviders>()->get<AppleProvider>(), &AppleProvider::changed, this,
            [this] {
                viewModel_->setAppleProvider(
                    locator().get<SharedProviders>()->get<AppleProvider>());
            });
    // Gives the widgets their first state, since no signal has arrived yet.
    refresh();
}

void AppleAddForm::submit()
{
    // Found before the request starts and held in a QPointer, as the section may be destroyed
    // before the answer comes.
    QPointer<StackRouter> section = StackRouter::of(this);
    viewModel_->addAppleDevAccount([this, section] {
        // The key ID is read when the callback runs, not when the button is pressed. With no
        // section, whether none was found or it has gone since, the app router opens the list
        // without the saved message.
        if (section)
            ViewParts::showSavedRecord(section, AppleListRoute(), viewModel_->keyId->text(),
                                       L10n().appleAddSaved());
        else
            locator().get<AppRouter>()->navigate(AppleListRoute());
    });
}

void AppleAddForm::refresh()
{
    const L10n l10n;
    const bool loading = viewModel_->loading();
    const auto& errors = viewModel_->errors();
    const InputChecks* checks = viewModel_->checks;
    // The pointer to member lets one lambda serve all five inputs. It passes shownError both the
    // input and the service's error for it, or nullopt when there are no errors, so a message from
    // an earlier submit is not kept.
    const auto show = [&errors, checks](TextFormInput* input, const TextEditingController* text,
                                        std::optional<QString> AppleAddErrors::*member) {
        input->setErrorText(checks->shownError(text, errors ? (*errors).*member : std::nullopt));
    };
    show(teamId_, viewModel_->teamId, &AppleAddErrors::appleId);
    show(name_, viewModel_->name, &AppleAddErrors::name);
    show(keyId_, viewModel_->keyId, &AppleAddErrors::apiKeyId);
    show(issuerId_, viewModel_->issuerId, &AppleAddErrors::apiIssuerId);
    show(privateKeyPath_, viewModel_->privateKeyPath, &AppleAddErrors::apiPrivateKey);
    showFormErrorLine(nonFieldErrors_, errors ? errors->nonFieldErrors : std::nullopt);
    showFormErrorLine(detail_, errors ? errors->detail : std::nullopt);
    // Disabled while a file is being picked, so this button can't start a second pick.
    if (pickerButton_)
        FocusHandover::setEnabled(pickerButton_, !viewModel_->picking());

    button_->setText(loading ? l10n.appleAddButtonLoading() : l10n.appleAddButton());
    FocusHandover::setEnabled(button_, !loading);
    // A submit the checks refused: the reader is taken to the first input in error.
    if (wasLoading_ && !loading && checks->anyFailed())
        FormValidator::focusFirstError(this);
    // Has to follow the test above, which looks for the step from loading to idle. After a refused
    // submit wasLoading_ is true and loading false, so the focus moves once; on the next idle
    // refresh both are false and the focus stays where the user put it.
    wasLoading_ = loading;
    // Left empty while loading, which takes the Enter handler off the inputs; the refresh after
    // loading installs it again.
    std::function<void()> onSubmit;
    if (!loading)
        onSubmit = [this] { submit(); };
    for (TextFormInput* input : {teamId_, name_, keyId_, issuerId_, privateKeyPath_})
        input->setOnFieldSubmitted(onSubmit);
}
