#pragma once

#include <QWidget>

class AppleAddViewModel;
class CustomElevatedButton;
class QLabel;
class TextFormInput;

// The add-developer-account form: team ID, name, key ID, issuer ID and the
// read-only private key path with its file button, the refusal's general
// lines and the submit button. Enter in an input submits; success opens the
// account list.
class AppleAddForm : public QWidget {
    Q_OBJECT
public:
    explicit AppleAddForm(QWidget* parent = nullptr);

    AppleAddViewModel* viewModel() const { return viewModel_; }

private:
    void submit();
    void refresh();

    AppleAddViewModel* viewModel_;
    TextFormInput* teamId_;
    TextFormInput* name_;
    TextFormInput* keyId_;
    TextFormInput* issuerId_;
    TextFormInput* privateKeyPath_;
    QWidget* pickerButton_;
    QLabel* nonFieldErrors_;
    QLabel* detail_;
    CustomElevatedButton* button_;
    bool wasLoading_ = false;
};
