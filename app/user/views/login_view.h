#pragma once

#include "user/views/account_frame.h"

class CustomElevatedButton;
class LoginViewModel;
class QLabel;
class TextFormInput;

// The sign-in screen: e-mail and password, the password reset link, the
// general message of a refused sign-in, the button and the link to sign-up.
// The button or Enter in an input signs in (validating only then); success
// opens the home frame.
class LoginView : public AccountFrame {
    Q_OBJECT
public:
    explicit LoginView(QWidget* parent = nullptr);

private:
    void submit();
    // Redraws the field errors, the general message and the button.
    void refresh();

    LoginViewModel* viewModel_;
    TextFormInput* email_;
    TextFormInput* password_;
    QLabel* generalMessage_;
    CustomElevatedButton* button_;
    bool wasLoading_ = false;
};
