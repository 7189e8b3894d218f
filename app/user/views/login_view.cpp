/*
 * Builds the sign-in form once, in the constructor, over the text controllers of the view model.
 * After that the view model leads: its changed signal runs refresh, which copies the loading flag
 * and the errors into the widgets, while submit passes a press or Enter back to it together with
 * the step to take on success. The e-mail address of an ended session, empty when there was none,
 * decides the notice, the first focus and where the router goes next.
 */
#include "user/views/login_view.h"

#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/form_validator.h"
#include "commons/controls/text_form_input.h"
#include "commons/forms/input_checks.h"
#include "commons/forms/text_editing_controller.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "shared_providers.h"
#include "user/view_models/login_view_model.h"
#include "user/views/account_form_parts.h"
#include "user/views/link_button.h"
#include "user/views/web_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace AccountFormParts;

LoginView::LoginView(LoginRouteArgs args, QWidget* parent)
    : AccountFrame(TopBar::shown, parent)
    , endedSessionEmail_(std::move(args.email))
    , viewModel_(new LoginViewModel(locator().get<SharedProviders>()->userProvider(), this))
{
    setObjectName(QStringLiteral("LoginView"));
    const L10n l10n;

    email_ = new TextFormInput(
        {.controller = viewModel_->email, .placeholder = l10n.loginEmailPlaceholder()});
    email_->setObjectName(QStringLiteral("loginEmailInput"));
    password_ = new TextFormInput({.controller = viewModel_->password,
                                   .placeholder = l10n.loginPasswordPlaceholder(),
                                   .obscureText = true});
    password_->setObjectName(QStringLiteral("loginPasswordInput"));

    auto* reset = new LinkButton(l10n.loginPasswordResetMessageClickable(),
                                 TextStyles::textMessageClickable());
    reset->setObjectName(QStringLiteral("loginPasswordResetLink"));
    connect(reset, &QAbstractButton::clicked, this, [] { openWebPage(WebPage::passwordReset); });

    generalMessage_ = generalMessage(QStringLiteral("loginGeneralMessage"));
    button_ = submitButton(QStringLiteral("loginButton"), l10n.loginButton(), [this] { submit(); });

    QVBoxLayout* layout = column();
    addHeading(layout, l10n.loginTitle(), l10n.loginSubTitle());
    // The notice gets a label of its own, because refresh rewrites generalMessage_ on every change
    // and would wipe it out there.
    if (!endedSessionEmail_.isEmpty()) {
        QLabel* ended = generalMessage(QStringLiteral("loginSessionEndedMessage"));
        layout->addSpacing(fieldGap);
        layout->addWidget(ended);
        showGeneralMessage(ended, l10n.loginSessionEnded());
        // Set on the controller that the input was given, so the view model holds the address too.
        viewModel_->email->setText(endedSessionEmail_);
    }
    layout->addSpacing(sectionGap);
    addField(layout, l10n.loginEmailLabel(), email_);
    layout->addSpacing(fieldGap);
    addField(layout, l10n.loginPasswordLabel(), password_);
    layout->addSpacing(4);
    layout->addWidget(reset, 0, Qt::AlignRight);
    layout->addSpacing(fieldGap);
    layout->addWidget(generalMessage_);
    layout->addSpacing(fieldGap);
    layout->addWidget(button_);
    layout->addSpacing(fieldGap);
    layout->addWidget(switchLine(l10n.loginSignUpMessage(), l10n.loginSignUpMessageClickable(),
                                 QStringLiteral("loginSignUpLink"), [this] { showSignUp(); }));

    // With the address already filled in, the password is what is left to type.
    setInitialFocus(endedSessionEmail_.isEmpty() ? email_ : password_);
    connect(viewModel_, &LoginViewModel::changed, this, &LoginView::refresh);
    // The signal tells only of later changes, so the first state is drawn by hand. This has to
    // come after the widgets are made, since refresh uses them unchecked.
    refresh();
}

void LoginView::submit()
{
    // The callback keeps its own copy of the address and does not capture `this`, so it needs
    // nothing of the view while the router changes screens.
    viewModel_->onLogin([ended = endedSessionEmail_] {
        auto router = locator().get<AppRouter>();
        if (ended.isEmpty()) {
            router->push(HomeRoute());
            return;
        }
        // The screens beneath belong to the ended session: its own account
        // goes back to them, any other starts afresh.
        const auto& user = locator().get<SharedProviders>()->userProvider().connectedUser();
        if (user && user->email.compare(ended, Qt::CaseInsensitive) == 0)
            router->pop();
        else
            router->replaceAll({HomeRoute()});
    });
}

void LoginView::showSignUp()
{
    auto router = locator().get<AppRouter>();
    // The screens beneath an ended session must not stay reachable from the sign-up, so the whole
    // stack goes; otherwise only this screen is swapped.
    if (endedSessionEmail_.isEmpty())
        router->replace(RegisterRoute());
    else
        router->replaceAll({RegisterRoute()});
}

void LoginView::refresh()
{
    const L10n l10n;
    const bool loading = viewModel_->loading();
    const auto& errors = viewModel_->fieldErrors();
    const InputChecks* checks = viewModel_->checks;
    email_->setErrorText(
        checks->shownError(viewModel_->email, errors ? errors->email : std::nullopt));
    password_->setErrorText(
        checks->shownError(viewModel_->password, errors ? errors->password : std::nullopt));
    showGeneralMessage(generalMessage_, errors ? errors->nonFieldErrors : std::nullopt);

    button_->setText(loading ? l10n.loginButtonLoading() : l10n.loginButton());
    FocusHandover::setEnabled(button_, !loading);
    // A refused submit: the reader is taken to the first field in error.
    if (wasLoading_ && !loading && (errors || checks->anyFailed()))
        FormValidator::focusFirstError(this);
    // Stored after the test above, which looks for the step from loading to not loading. A later
    // refresh with the same errors finds false here and leaves the focus where the user is typing.
    wasLoading_ = loading;
    // Stays empty while a sign-in is running, so the inputs hold no action with which Enter could
    // start a second one.
    std::function<void()> onSubmit;
    if (!loading)
        onSubmit = [this] { submit(); };
    email_->setOnFieldSubmitted(onSubmit);
    password_->setOnFieldSubmitted(onSubmit);
}
