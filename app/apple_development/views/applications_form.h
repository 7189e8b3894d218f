#pragma once

#include <QCoroTask>
#include <QWidget>

class ApplicationsFormViewModel;
class CustomElevatedButton;
class DropdownMenuLabelVertical;
class QLabel;
class QVBoxLayout;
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
    // A new drop-down over the shared accounts, keeping the selection.
    void rebuildDropdown();
    void offerToAddAccount();
    QCoro::Task<> askToAddAccount();

    Kind kind_;
    ApplicationsFormViewModel* viewModel_;
    TextFormInput* name_;
    TextFormInput* bundleId_;
    QVBoxLayout* dropdownSlot_;
    DropdownMenuLabelVertical* dropdown_ = nullptr;
    QLabel* nonFieldErrors_;
    QLabel* detail_;
    CustomElevatedButton* button_;
    bool accountOfferMade_ = false;
    bool wasLoading_ = false;
};
