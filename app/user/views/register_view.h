#pragma once

#include "user/views/account_frame.h"

class CustomElevatedButton;
class QLabel;
class RegisterViewModel;
class TextFormInput;

// The sign-up screen: username, e-mail, password and its confirmation, the
// general message of a refused sign-up, the button and the link to sign-in.
// The button or Enter in an input signs up (validating only then); success
// opens the onboarding questionnaire.
class RegisterView : public AccountFrame {
    Q_OBJECT
public:
    explicit RegisterView(QWidget* parent = nullptr);

private:
    void submit();
    // Redraws the field errors, the general message and the button.
    void refresh();

    RegisterViewModel* viewModel_;
    TextFormInput* username_;
    TextFormInput* email_;
    TextFormInput* password_;
    TextFormInput* confirmation_;
    QLabel* generalMessage_;
    CustomElevatedButton* button_;
    bool wasLoading_ = false;
};
