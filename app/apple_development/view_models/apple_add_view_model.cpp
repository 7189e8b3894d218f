/*
 * Runs the add-account form: it holds the inputs, lets the user pick the key file, and submits. A
 * submit validates, calls AppleServices, and then either stores the field errors or has
 * AppleProvider fetch its list again before telling the caller. The loading and picking flags each
 * bar a second run of their own action. The form may be closed during any wait, so a guarded
 * pointer is checked before members are used again.
 */
#include "apple_development/view_models/apple_add_view_model.h"

#include "apple_development/provider/apple_provider.h"
#include "apple_development/services/apple_services.h"
#include "apple_development/view_models/form_failure.h"
#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "platform/file_dialogs.h"

AppleAddViewModel::AppleAddViewModel(AppleProvider& appleProvider, QObject* parent)
    : QObject(parent)
    , teamId(new TextEditingController({}, this))
    , name(new TextEditingController({}, this))
    , keyId(new TextEditingController({}, this))
    , issuerId(new TextEditingController({}, this))
    , privateKeyPath(new TextEditingController({}, this))
    , checks(new InputChecks(this))
    , appleProvider_(&appleProvider)
{
    const L10n l10n;
    // The name gets no check, which is what makes it optional.
    checks->add(teamId, InputChecks::required(l10n.appleAddFormTeamIdValidator()));
    checks->add(keyId, InputChecks::required(l10n.appleAddFormKeyIdValidator()));
    checks->add(issuerId, InputChecks::required(l10n.appleAddFormIssuerIdValidator()));
    checks->add(privateKeyPath, InputChecks::required(l10n.appleAddFormPrivateKeyPathValidator()));
    connect(checks, &InputChecks::changed, this, &AppleAddViewModel::changed);
}

void AppleAddViewModel::setAppleProvider(AppleProvider& appleProvider)
{
    appleProvider_ = &appleProvider;
    emit changed();
}

void AppleAddViewModel::setLoading(bool loading)
{
    loading_ = loading;
    emit changed();
}

void AppleAddViewModel::setPicking(bool picking)
{
    picking_ = picking;
    emit changed();
}

QCoro::Task<> AppleAddViewModel::pickPrivateKeyPathFile()
{
    // Keeps a second file dialog from opening over the first.
    if (picking_)
        co_return;
    QPointer<AppleAddViewModel> self(this);
    setPicking(true);
    // App Store Connect keys come as .p8 files; any other file stays reachable.
    const QStringList filters{QStringLiteral("Private keys (*.p8)"),
                              QStringLiteral("All Files (*)")};
    const std::optional<QString> chosen =
        co_await locator().get<FileDialogs>()->pickFile({}, filters, {});
    if (!self)
        co_return;
    if (chosen) {
        // The path is stored apart from the visible text, since the submit uploads this stored
        // file and not what the input shows. A cancelled dialog skips both, so the two stay in
        // step.
        privateKeyFile_ = *chosen;
        privateKeyPath->setText(*chosen);
    }
    setPicking(false);
}

QCoro::Task<> AppleAddViewModel::addAppleDevAccount(std::function<void()> onSuccess)
{
    if (loading_)
        co_return;
    QPointer<AppleAddViewModel> self(this);
    setLoading(true);
    const bool valid = checks->checkAll();
    // Besides passing the checks, the submit needs a file taken from the chooser; the dereference
    // below depends on it. Stopping here also clears the errors of the earlier refusal.
    if (!valid || !privateKeyFile_) {
        errors_.reset();
        setLoading(false);
        co_return;
    }

    const auto response = co_await AppleServices::developerAccountAdd(
        *privateKeyFile_, issuerId->text(), keyId->text(), name->text(), teamId->text());
    if (!self)
        co_return;
    if (response.hasError) {
        errors_ = AppleAddErrors::fromErrors(response.errors);
        // A failure may carry no message of this kind, so a general one is derived from the
        // response to keep the form from failing silently.
        if (!errors_->detail)
            errors_->detail = unexplainedFailure(response);
    } else {
        errors_.reset();
        if (appleProvider_) {
            // The result is not examined: the account has been added either way, and the provider
            // reports a failed fetch itself. Loading stays on meanwhile, so a repeated submit is
            // still ignored.
            co_await appleProvider_->fetchDeveloperAccounts();
            if (!self)
                co_return;
        }
        // Must hold a callable, as an empty std::function throws when called. The callback may
        // close the form and destroy this object, hence the check that follows.
        onSuccess();
        if (!self)
            co_return;
    }
    setLoading(false);
}
