#pragma once

#include <QCoroTask>
#include <QWidget>

class ApplicationsFormViewModel;
class CustomElevatedButton;
class DropdownMenuLabelVertical;
class QLabel;
class TextFormInput;

// The create or import application form: name, bundle ID, the developer
// account drop-down, the line that swaps to the other form, the refusal's
// general lines and the submit button. Enter in an input submits; success
// opens the applications list. While the user has no developer account the
// form offers, once, to add one.
class ApplicationsForm : public QWidget {
    Q_OBJECT
public:
    enum class Kind { create, import };

    explicit ApplicationsForm(Kind kind, QWidget* parent = nullptr);

    ApplicationsFormViewModel* viewModel() const { return viewModel_; }

private:
    struct Texts;
    static Texts textsFor(Kind kind);

    void submit();
    void refresh();
    void chooseDeveloperAccount(const QString& key);
    void offerToAddAccount();
    QCoro::Task<> askToAddAccount();

    Kind kind_;
    ApplicationsFormViewModel* viewModel_;
    TextFormInput* name_;
    TextFormInput* bundleId_;
    DropdownMenuLabelVertical* dropdown_;
    QLabel* nonFieldErrors_;
    QLabel* detail_;
    CustomElevatedButton* button_;
    bool accountOfferMade_ = false;
    bool wasLoading_ = false;
};
