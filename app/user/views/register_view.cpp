/*
 * Lays out the sign-up inputs over the text controllers of the view model and from then on mirrors
 * its state: the changed signal runs refresh, which writes the errors, the button's text and the
 * submit actions. In the other direction the button and the inputs call submit, which gives the
 * view model the step to the questionnaire as a callback. wasLoading_ carries the loading flag
 * from one refresh to the next, so that the end of an attempt can be told from any other change.
 */
#include "user/views/register_view.h"

#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/form_validator.h"
#include "commons/controls/text_form_input.h"
#include "commons/forms/input_checks.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "shared_providers.h"
#include "user/view_models/register_view_model.h"
#include "user/views/account_form_parts.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace AccountFormParts;

namespace {
// The confirmation is added without a label and sits this far below the password, sharing its
// label.
constexpr int confirmationGap = 10;
} // namespace

RegisterView::RegisterView(QWidget* parent)
    : AccountFrame(TopBar::shown, parent)
    , viewModel_(new RegisterViewModel(locator().get<SharedProviders>()->userProvider(), this))
{
    setObjectName(QStringLiteral("RegisterView"));
    const L10n l10n;

    username_ = new TextFormInput(
        {.controller = viewModel_->username, .placeholder = l10n.registerUsernamePlaceholder()});
    username_->setObjectName(QStringLiteral("registerUsernameInput"));
    email_ = new TextFormInput(
        {.controller = viewModel_->email, .placeholder = l10n.registerEmailPlaceholder()});
    email_->setObjectName(QStringLiteral("registerEmailInput"));
    password_ = new TextFormInput({.controller = viewModel_->password,
                                   .placeholder = l10n.registerPasswordPlaceholder(),
                                   .obscureText = true});
    password_->setObjectName(QStringLiteral("registerPasswordInput"));
    confirmation_ = new TextFormInput({.controller = viewModel_->passwordConfirmation,
                                       .placeholder = l10n.registerPasswordConfirmPlaceholder(),
                                       .obscureText = true});
    confirmation_->setObjectName(QStringLiteral("registerPasswordConfirmInput"));

    generalMessage_ = generalMessage(QStringLiteral("registerGeneralMessage"));
    button_ =
        submitButton(QStringLiteral("registerButton"), l10n.registerButton(), [this] { submit(); });

    QVBoxLayout* layout = column();
    addHeading(layout, l10n.registerTitle(), l10n.registerSubTitle());
    layout->addSpacing(sectionGap);
    addField(layout, l10n.registerUsernameLabel(), username_);
    layout->addSpacing(fieldGap);
    addField(layout, l10n.registerEmailLabel(), email_);
    layout->addSpacing(fieldGap);
    addField(layout, l10n.registerPasswordLabel(), password_);
    layout->addSpacing(confirmationGap);
    layout->addWidget(confirmation_);
    layout->addSpacing(fieldGap);
    layout->addWidget(generalMessage_);
    layout->addSpacing(fieldGap);
    layout->addWidget(button_);
    layout->addSpacing(fieldGap);
    // Replaces this screen instead of pushing over it, so going back and forth between sign-up and
    // sign-in does not pile up screens.
    layout->addWidget(switchLine(l10n.registerMemberMsg(), l10n.registerLogin(),
                                 QStringLiteral("registerLoginLink"),
                                 [] { locator().get<AppRouter>()->replace(LoginRoute()); }));

    setInitialFocus(username_);
    connect(viewModel_, &RegisterViewModel::changed, this, &RegisterView::refresh);
    // Draws the first state, which no signal announces; the inputs, the message and the button
    // must exist by now.
    refresh();
}

void RegisterView::submit()
{
    // The callback captures nothing, so it does not depend on this view when it runs.
    viewModel_->onRegister([] { locator().get<AppRouter>()->push(OnboardingFormRoute()); });
}

void RegisterView::refresh()
{
    const L10n l10n;
    const bool loading = viewModel_->loading();
    const auto& errors = viewModel_->fieldErrors();
    const InputChecks* checks = viewModel_->checks;
    // The four inputs differ only in their text and the service's error for it. That error is
    // nullopt when the service reported none, and the checks then have the text alone to go by.
    const auto show = [checks](TextFormInput* input, const TextEditingController* text,
                               const std::optional<QString>& serviceError) {
        input->setErrorText(checks->shownError(text, serviceError));
    };
    show(username_, viewModel_->username, errors ? errors->username : std::nullopt);
    show(email_, viewModel_->email, errors ? errors->email : std::nullopt);
    show(password_, viewModel_->password, errors ? errors->password : std::nullopt);
    // Both password inputs are handed the service's password error, while each is still checked by
    // its own text.
    show(confirmation_, viewModel_->passwordConfirmation, errors ? errors->password : std::nullopt);
    showGeneralMessage(generalMessage_, errors ? errors->nonFieldErrors : std::nullopt);

    button_->setText(loading ? l10n.registerButtonLoading() : l10n.registerButton());
    FocusHandover::setEnabled(button_, !loading);
    // A refused submit: the reader is taken to the first field in error.
    if (wasLoading_ && !loading && (errors || checks->anyFailed()))
        FormValidator::focusFirstError(this);
    // Must follow the test above. When an attempt is refused, a refresh with loading true stores
    // true here, the next one with loading false moves the focus and stores false, and further
    // ones leave the focus alone.
    wasLoading_ = loading;
    // Stays empty during an attempt, so that the inputs hold no action with which Enter could
    // start another; the first refresh after it gives the action back.
    std::function<void()> onSubmit;
    if (!loading)
        onSubmit = [this] { submit(); };
    for (TextFormInput* input : {username_, email_, password_, confirmation_})
        input->setOnFieldSubmitted(onSubmit);
}
