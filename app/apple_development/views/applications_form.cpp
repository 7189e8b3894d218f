/*
 * Builds the create or import form for applications, one widget class serving both kinds. The kind
 * picks the view-model, the texts and the success message, and the rest of the code works through
 * the shared base view-model. User actions go to the view-model, and changes in it or in the two
 * shared providers come back to refresh, which redraws the errors, the selection and the button.
 * Refresh also starts the offer to add a developer account when the loaded list turns out to be
 * empty.
 */
#include "apple_development/views/applications_form.h"

#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "apple_development/view_models/applications_form_view_model.h"
#include "apple_development/views/view_parts.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/form_error_line.h"
#include "commons/controls/form_input_label_info_vertical.h"
#include "commons/controls/form_validator.h"
#include "commons/controls/link_line.h"
#include "commons/controls/text_form_input.h"
#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/utils/documentation.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "shared_providers.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int fieldGap = 18;

QUrl help(const char* anchor)
{
    return QUrl(Documentation::referenceGuide(QLatin1String(anchor)));
}

// Looked up on each call, so the form stores no provider of its own.
AppleProvider& appleProvider()
{
    return locator().get<SharedProviders>()->get<AppleProvider>();
}

ApplicationsProvider& applicationsProvider()
{
    return locator().get<SharedProviders>()->get<ApplicationsProvider>();
}

} // namespace

// textsFor fills this by position. The members are all QString, so a changed order here, or in
// just one of the two lists there, would still compile and show texts in the wrong places.
struct ApplicationsForm::Texts {
    QString nameLabel, namePlaceholder;
    QString bundleIdLabel, bundleIdPlaceholder;
    QString accountLabel, accountPlaceholder;
    QString switchMessage, switchLink;
    QString button, buttonLoading;
};

ApplicationsForm::Texts ApplicationsForm::textsFor(Kind kind)
{
    const L10n l;
    if (kind == Kind::create)
        return {l.applicationsCreateFormNameLabel(),
                l.applicationsCreateFormNamePlaceholder(),
                l.applicationsCreateFormBundleIdLabel(),
                l.applicationsCreateFormBundleIdPlaceholder(),
                l.applicationsCreateFormDeveloperAccountLabel(),
                l.applicationsCreateFormDeveloperAccountPlaceholder(),
                l.applicationsCreateImportMessagePart1(),
                l.applicationsCreateImportMessagePart2(),
                l.applicationsCreateButton(),
                l.applicationsCreateButtonLoading()};
    return {l.applicationsImportFormNameLabel(),
            l.applicationsImportFormNamePlaceholder(),
            l.applicationsImportFormBundleIdLabel(),
            l.applicationsImportFormBundleIdPlaceholder(),
            l.applicationsImportFormDeveloperAccountLabel(),
            l.applicationsImportFormDeveloperAccountPlaceholder(),
            l.applicationsImportCreateMessagePart1(),
            l.applicationsImportCreateMessagePart2(),
            l.applicationsImportButton(),
            l.applicationsImportButtonLoading()};
}

ApplicationsForm::ApplicationsForm(Kind kind, QWidget* parent)
    : QWidget(parent)
    , kind_(kind)
{
    // The type created here has to agree with kind_, because submit casts the base pointer back
    // according to it.
    if (kind == Kind::create)
        viewModel_ = new ApplicationsCreateViewModel(appleProvider(), applicationsProvider(), this);
    else
        viewModel_ = new ApplicationsImportViewModel(appleProvider(), applicationsProvider(), this);
    setObjectName(kind == Kind::create ? QStringLiteral("appCreateForm")
                                       : QStringLiteral("appImportForm"));
    const Texts texts = textsFor(kind);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(fieldGap);

    auto* name = new FormInputLabelInfoVertical(
        texts.nameLabel, help("name"),
        {.controller = viewModel_->name, .placeholder = texts.namePlaceholder});
    name_ = name->input();
    name_->setObjectName(QStringLiteral("applicationsNameInput"));
    column->addWidget(name);
    auto* bundleId = new FormInputLabelInfoVertical(
        texts.bundleIdLabel, help("bundle-id"),
        {.controller = viewModel_->bundleId, .placeholder = texts.bundleIdPlaceholder});
    bundleId_ = bundleId->input();
    bundleId_->setObjectName(QStringLiteral("applicationsBundleIdInput"));
    column->addWidget(bundleId);
    // The controller that filters the menu is the one the view-model follows, so typing an
    // account's full label selects it just as picking the entry does. A pick arrives as the
    // account's key and is resolved in chooseDeveloperAccount.
    dropdown_ = new DropdownMenuLabelVertical(
        {.label = texts.accountLabel,
         .information = help("developer-account"),
         .model = viewModel_->developerAccountOptions,
         .filterController = viewModel_->developerAccount,
         .enableFilter = true,
         .hintText = texts.accountPlaceholder,
         .onSelected = [this](const QVariant& key) { chooseDeveloperAccount(key.toString()); }});
    dropdown_->setObjectName(QStringLiteral("applicationsDeveloperAccountDropdown"));
    column->addWidget(dropdown_);

    // On the create form this is import, and the reverse. The link replaces the current route
    // instead of pushing one, so going back and forth doesn't pile up screens.
    const Kind other = kind == Kind::create ? Kind::import : Kind::create;
    auto* switchLine =
        new LinkLine({{texts.switchMessage},
                      {texts.switchLink, QStringLiteral("switch"),
                       [other] {
                           if (other == Kind::create)
                               locator().get<AppRouter>()->replace(ApplicationsCreateRoute());
                           else
                               locator().get<AppRouter>()->replace(ApplicationsImportRoute());
                       }}},
                     15);
    switchLine->setObjectName(QStringLiteral("applicationsSwitchLine"));
    column->addWidget(switchLine);
    nonFieldErrors_ = formErrorLine(QStringLiteral("applicationsNonFieldErrors"));
    detail_ = formErrorLine(QStringLiteral("applicationsDetail"));
    column->addWidget(nonFieldErrors_);
    column->addWidget(detail_);
    button_ = ViewParts::submitButton(QStringLiteral("applicationsSubmitButton"), texts.button,
                                      [this] { submit(); });
    column->addSpacing(10);
    column->addWidget(button_);

    connect(viewModel_, &ApplicationsFormViewModel::changed, this, &ApplicationsForm::refresh);
    // Needed beside the connection above: on this signal the view-model only renews the menu's
    // entries and emits no changed, while refresh must run to decide on the offer to add an
    // account.
    connect(&appleProvider(), &AppleProvider::changed, this, &ApplicationsForm::refresh);
    // Handing the provider over makes the view-model emit changed, and so a change in the
    // applications ends in refresh too.
    connect(&applicationsProvider(), &ApplicationsProvider::changed, this,
            [this] { viewModel_->setApplicationsProvider(applicationsProvider()); });
    // Accounts may already be loaded at this point; if their list is empty, this first call
    // schedules the offer.
    refresh();
}

void ApplicationsForm::chooseDeveloperAccount(const QString& key)
{
    const auto& accounts = appleProvider().developerAccounts();
    // The provider may have no list by the time an entry is picked; the selection then stays as it
    // was. The same holds for a key that matches no account.
    if (!accounts)
        return;
    for (const DeveloperAccount& account : *accounts) {
        if (account.key == key) {
            // Set before the text: the textChanged signal raised by the next call then finds the
            // label matching the selected account and leaves the selection alone.
            viewModel_->setSelectedDeveloperAccount(account);
            viewModel_->developerAccount->setText(account.toString());
        }
    }
}

void ApplicationsForm::submit()
{
    // Resolved now and guarded, because the section may be gone when the request and the fetch
    // after it are finished.
    QPointer<StackRouter> section = StackRouter::of(this);
    const QString saved =
        kind_ == Kind::create ? L10n().applicationsCreateSaved() : L10n().applicationsImportSaved();
    // The bundle ID is read when the callback runs, after the service has accepted the record; the
    // saved message is captured beforehand. With no section left, the list opens through the app
    // router without that message.
    const auto onSuccess = [this, section, saved] {
        if (section)
            ViewParts::showSavedRecord(section, ApplicationsListRoute(),
                                       viewModel_->bundleId->text(), saved);
        else
            locator().get<AppRouter>()->navigate(ApplicationsListRoute());
    };
    // The shared submit is protected, so each kind is started through the public method of its own
    // class; the constructor's choice by the same kind makes the casts valid.
    if (kind_ == Kind::create)
        static_cast<ApplicationsCreateViewModel*>(viewModel_)->createApplication(onSuccess);
    else
        static_cast<ApplicationsImportViewModel*>(viewModel_)->importApplication(onSuccess);
}

void ApplicationsForm::refresh()
{
    const Texts texts = textsFor(kind_);
    const bool loading = viewModel_->loading();
    const auto& errors = viewModel_->errors();
    const InputChecks* checks = viewModel_->checks;
    name_->setErrorText(checks->shownError(viewModel_->name, errors ? errors->name : std::nullopt));
    bundleId_->setErrorText(
        checks->shownError(viewModel_->bundleId, errors ? errors->bundleId : std::nullopt));
    const auto& account = viewModel_->selectedDeveloperAccount();
    // An invalid QVariant tells the menu that no account is selected.
    dropdown_->followSelection(account ? QVariant(account->key) : QVariant());
    // Comes from errors alone, without shownError, since the account has no entry in the checks.
    dropdown_->setErrorText(errors ? errors->account : std::nullopt);
    showFormErrorLine(nonFieldErrors_, errors ? errors->nonFieldErrors : std::nullopt);
    showFormErrorLine(detail_, errors ? errors->detail : std::nullopt);

    button_->setText(loading ? texts.buttonLoading : texts.button);
    FocusHandover::setEnabled(button_, !loading);
    // A submit the checks refused: the reader is taken to the first input in error.
    if (wasLoading_ && !loading && checks->anyFailed())
        FormValidator::focusFirstError(this);
    // Stored after the test above, so the focus moves once when a refused submit ends and not on
    // later refreshes, such as those caused by the providers.
    wasLoading_ = loading;
    // While loading, the empty function removes the Enter handler from both text inputs.
    std::function<void()> onSubmit;
    if (!loading)
        onSubmit = [this] { submit(); };
    name_->setOnFieldSubmitted(onSubmit);
    bundleId_->setOnFieldSubmitted(onSubmit);
    offerToAddAccount();
}

// Runs on every refresh, so the flag limits it to one offer for each time the list becomes empty.
// An empty list makes the offer and sets the flag, and further refreshes return early; once an
// account appears the flag is cleared, and a list emptied again brings a new offer. A list that
// isn't loaded neither offers nor clears the flag.
void ApplicationsForm::offerToAddAccount()
{
    const auto& accounts = appleProvider().developerAccounts();
    if (accounts && !accounts->isEmpty())
        accountOfferMade_ = false;
    if (!accounts || !accounts->isEmpty() || accountOfferMade_)
        return;
    // Set before the dialog opens, so refreshes that happen meanwhile don't schedule a second one.
    accountOfferMade_ = true;
    // Waits for the event loop because the first refresh runs inside the constructor, before the
    // form has been placed on screen. Passing this as context drops the call if the form is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { askToAddAccount(); });
}

QCoro::Task<> ApplicationsForm::askToAddAccount()
{
    // The form may be destroyed while the dialog is open, so the pointer is tested before acting
    // on the answer.
    QPointer<ApplicationsForm> self(this);
    const L10n l10n;
    const std::optional<bool> answer =
        co_await defaultModalFunction(this, l10n.applicationsNoDeveloperAccountTitle(),
                                      l10n.applicationsNoDeveloperAccountContent(),
                                      l10n.applicationsNoDeveloperAccountButtonContinue(),
                                      l10n.applicationsNoDeveloperAccountButton());
    // Only a definite yes opens the add screen; a refusal or no answer leaves the user on the
    // form. The route is pushed, which keeps this form beneath it to return to.
    if (self && answer == true)
        locator().get<AppRouter>()->push(AppleAddRoute());
}
