#pragma once

#include "router/route_args.h"
#include "user/views/account_frame.h"

class CustomElevatedButton;
class LoginViewModel;
class QLabel;
class TextFormInput;

// The sign-in screen: e-mail and password, the password reset link, the
// general message of a refused sign-in, the button and the link to sign-up.
// The button or Enter in an input signs in (validating only then); success
// opens the home frame. Shown because the session has ended, it says so with
// the account's e-mail address filled in, and the same account signing in
// again returns to the screens it left.
class LoginView : public AccountFrame {
    Q_OBJECT
public:
    explicit LoginView(LoginRouteArgs args = {}, QWidget* parent = nullptr);

private:
    void submit();
    void showSignUp();
    // Redraws the field errors, the general message and the button.
    void refresh();

    // The e-mail address of the session that ended, if it did.
    QString endedSessionEmail_;
    LoginViewModel* viewModel_;
    TextFormInput* email_;
    TextFormInput* password_;
    QLabel* generalMessage_;
    CustomElevatedButton* button_;
    bool wasLoading_ = false;
};
