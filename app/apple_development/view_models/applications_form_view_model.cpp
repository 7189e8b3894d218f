/*
 * Holds the state of the two application forms and carries out their submit. Typed text reaches
 * the base through controllers: the name and bundle ID are tested by the checks, while the account
 * text is matched against the provider's accounts. The submit runs those tests, awaits the
 * subclass's send and stores any refusal in errors_, so create and import differ just in their
 * service call and their messages. Listeners learn of results through changed, which the loading
 * flag emits when it is set and again when it is cleared.
 */
#include "apple_development/view_models/applications_form_view_model.h"

#include "apple_development/provider/apple_provider.h"
#include "apple_development/provider/applications_provider.h"
#include "apple_development/services/application_services.h"
#include "apple_development/view_models/form_failure.h"
#include "commons/forms/dropdown_options_model.h"
#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "l10n/l10n.h"

namespace {

ApplicationCreateImportErrors onlyAccount(const QString& message)
{
    ApplicationCreateImportErrors errors;
    errors.account = message;
    return errors;
}

} // namespace

ApplicationsFormViewModel::ApplicationsFormViewModel(AppleProvider& appleProvider,
                                                     ApplicationsProvider& applicationsProvider,
                                                     const MissingInputMessages& missing,
                                                     QObject* parent)
    : QObject(parent)
    , name(new TextEditingController({}, this))
    , bundleId(new TextEditingController({}, this))
    , developerAccount(new TextEditingController({}, this))
    , developerAccountOptions(new DropdownOptionsModel(std::nullopt, this))
    , checks(new InputChecks(this))
    , appleProvider_(&appleProvider)
    , applicationsProvider_(&applicationsProvider)
{
    // The two text inputs have checks; the account has none, as submit tests the selection itself.
    checks->add(name, InputChecks::required(missing.name));
    checks->add(bundleId, InputChecks::required(missing.bundleId));
    connect(checks, &InputChecks::changed, this, &ApplicationsFormViewModel::changed);
    // This notice is there before any submit. Apart from this line, errors_ is written by submit
    // alone, so the text stays until a submit replaces or clears it.
    if (!appleProvider.hasDeveloperAccounts())
        errors_ = onlyAccount(L10n().applicationsNoDeveloperAccountContent());
    connect(developerAccount, &TextEditingController::textChanged, this,
            &ApplicationsFormViewModel::followTypedText);
    // The signal reports later changes, so the accounts already loaded have to be read once here.
    refreshDeveloperAccountOptions();
    connect(&appleProvider, &AppleProvider::changed, this,
            &ApplicationsFormViewModel::refreshDeveloperAccountOptions);
}

void ApplicationsFormViewModel::refreshDeveloperAccountOptions()
{
    // Stays nullopt without accounts, so the model is given no list at all rather than an empty
    // one.
    std::optional<QList<DropdownEntry>> entries;
    if (appleProvider_ && appleProvider_->hasDeveloperAccounts()) {
        entries.emplace();
        for (const DeveloperAccount& account : *appleProvider_->developerAccounts())
            entries->append({account.key, account.toString()});
    }
    developerAccountOptions->setEntries(std::move(entries));
}

void ApplicationsFormViewModel::setApplicationsProvider(ApplicationsProvider& applicationsProvider)
{
    // Emits even for the same object: the form calls this whenever the provider's contents change
    // and relies on the signal to redraw.
    applicationsProvider_ = &applicationsProvider;
    emit changed();
}

void ApplicationsFormViewModel::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

void ApplicationsFormViewModel::setSelectedDeveloperAccount(std::optional<DeveloperAccount> account)
{
    selectedDeveloperAccount_ = std::move(account);
    emit changed();
}

void ApplicationsFormViewModel::followTypedText(const QString& text)
{
    if (!appleProvider_ || !appleProvider_->developerAccounts())
        return;
    // Picking an entry sets the account first and then writes its label into the text. Returning
    // here keeps that very account, even if another one has the same label and comes earlier in
    // the list.
    if (selectedDeveloperAccount_ && selectedDeveloperAccount_->toString() == text)
        return;
    // The match is exact, including case: removing one letter of the chosen label clears the
    // account, and typing it back selects it again.
    selectedDeveloperAccount_.reset();
    for (const DeveloperAccount& account : *appleProvider_->developerAccounts()) {
        if (account.toString() == text) {
            selectedDeveloperAccount_ = account;
            return;
        }
    }
}

QCoro::Task<> ApplicationsFormViewModel::submit(std::function<void()> onSuccess)
{
    if (loading_)
        co_return;
    // The object can be destroyed while the coroutine is suspended, so self is tested after each
    // co_await before a member is touched.
    QPointer<ApplicationsFormViewModel> self(this);
    // Set before the checks, so that even a submit refused at once goes from loading to not
    // loading; the form watches for that step to move the focus.
    setLoading(true);
    // Run before the account is tested, so an empty name or bundle ID is marked in the same pass
    // as a missing account.
    const bool valid = checks->checkAll();
    if (!selectedDeveloperAccount_) {
        errors_ = onlyAccount(missingAccountMessage());
    } else if (!valid) {
        // The checks hold their own messages; errors from an earlier answer are dropped so they
        // don't mix with them.
        errors_.reset();
    } else {
        const auto response =
            co_await send(bundleId->text(), selectedDeveloperAccount_->key, name->text());
        if (!self)
            co_return;
        if (response.hasError) {
            errors_ = ApplicationCreateImportErrors::fromErrors(response.errors);
            // unexplainedFailure gives nothing when the response has field errors, so the detail
            // line is filled here only for a refusal that names no field.
            if (!errors_->detail)
                errors_->detail = unexplainedFailure(response);
        } else {
            errors_.reset();
            // The pointer is null once the provider has been destroyed; the fetch is then skipped,
            // but onSuccess still runs.
            if (applicationsProvider_) {
                co_await applicationsProvider_->fetchApplications();
                if (!self)
                    co_return;
            }
            // The callback may navigate away and so destroy this object, hence the test that
            // follows it.
            onSuccess();
            if (!self)
                co_return;
        }
    }
    // Writing errors_ emits nothing; this call's changed signal is what makes the new errors
    // visible.
    setLoading(false);
}

ApplicationsCreateViewModel::ApplicationsCreateViewModel(AppleProvider& appleProvider,
                                                         ApplicationsProvider& applicationsProvider,
                                                         QObject* parent)
    : ApplicationsFormViewModel(appleProvider, applicationsProvider,
                                {L10n().applicationsCreateFormNameValidator(),
                                 L10n().applicationsCreateFormBundleIdValidator()},
                                parent)
{
}

// Not a coroutine itself: it hands on the service's task, which submit awaits.
QCoro::Task<APIResponse<bool>> ApplicationsCreateViewModel::send(QString bundleId,
                                                                 QString accountKey, QString name)
{
    return ApplicationServices::createApplication(std::move(bundleId), std::move(accountKey),
                                                  std::move(name));
}

QString ApplicationsCreateViewModel::missingAccountMessage() const
{
    return L10n().applicationsCreateFormDeveloperAccountValidator();
}

ApplicationsImportViewModel::ApplicationsImportViewModel(AppleProvider& appleProvider,
                                                         ApplicationsProvider& applicationsProvider,
                                                         QObject* parent)
    : ApplicationsFormViewModel(appleProvider, applicationsProvider,
                                {L10n().applicationsImportFormNameValidator(),
                                 L10n().applicationsImportFormBundleIdValidator()},
                                parent)
{
}

QCoro::Task<APIResponse<bool>> ApplicationsImportViewModel::send(QString bundleId,
                                                                 QString accountKey, QString name)
{
    return ApplicationServices::importApplication(std::move(bundleId), std::move(accountKey),
                                                  std::move(name));
}

QString ApplicationsImportViewModel::missingAccountMessage() const
{
    return L10n().applicationsImportFormDeveloperAccountValidator();
}
