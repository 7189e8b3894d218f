#pragma once

#include "user/views/account_frame.h"

#include <QCoroTask>

class LoadingElevatedButton;
class OnboardingFormViewModel;
class QVBoxLayout;

// The questionnaire shown once after sign-up: a spinner while the questions
// load, then one card per question, then Submit. Success opens the home frame.
class OnboardingFormView : public AccountFrame {
    Q_OBJECT
public:
    explicit OnboardingFormView(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A press while the questions are still loading does nothing: there are
    // no selection states to check yet.
    QCoro::Task<> submit();
    // Swaps the spinner for the question cards once the questions are there.
    void refresh();
    QWidget* questionCard(int index) const;

    OnboardingFormViewModel* viewModel_;
    QWidget* loadingArea_;
    QWidget* questions_;
    QVBoxLayout* questionsLayout_;
    LoadingElevatedButton* button_;
};
