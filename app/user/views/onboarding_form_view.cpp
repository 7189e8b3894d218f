/*
 * Shows either a spinner area or a column of question cards, switched by the loading flag of the
 * view model. The constructor makes both areas and the button, and refresh, run on each changed
 * signal, fills in the cards once loading is over. A card joins a question to the choices
 * controller at the same index, so the selections live in the view model, and submit only has to
 * hand it the step that opens the home frame.
 */
#include "user/views/onboarding_form_view.h"

#include "commons/controls/form_submit.h"
#include "commons/controls/loading_elevated_button.h"
#include "commons/controls/multiple_choices_question.h"
#include "commons/controls/spinner.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "user/view_models/onboarding_form_view_model.h"
#include "user/views/account_form_parts.h"

#include <QVBoxLayout>

using namespace AccountFormParts;

namespace {
constexpr int cardGap = 12;
constexpr int cardPadding = 20;
constexpr double loadingAreaShare = 0.6;
constexpr int buttonHeight = 52;

const QString cardStyle = QStringLiteral(
    "#onboardingQuestionCard { background: rgba(255, 255, 255, 0.1); border-radius: 15px; }");

// Turns the model's question into the type the control takes, keeping the order and the ids of the
// answers. A question without answers gives an empty list of choices.
ChoiceQuestion choicesOf(const Question& question)
{
    ChoiceQuestion choices{question.question, {}};
    for (const Answer& answer : question.answers)
        choices.choices.append(Choice{answer.id, answer.answer});
    return choices;
}

} // namespace

// questionsLayout_ is built on questions_, so questions_ has to stay declared before it in the
// class: members are initialized in the order of declaration.
OnboardingFormView::OnboardingFormView(QWidget* parent)
    : AccountFrame(TopBar::hidden, parent)
    , viewModel_(new OnboardingFormViewModel(this))
    , loadingArea_(new QWidget)
    , questions_(new QWidget)
    , questionsLayout_(new QVBoxLayout(questions_))
{
    setObjectName(QStringLiteral("OnboardingFormView"));
    const L10n l10n;

    loadingArea_->setObjectName(QStringLiteral("onboardingLoading"));
    auto* loadingLayout = new QVBoxLayout(loadingArea_);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addWidget(new Spinner(100, 3), 0, Qt::AlignCenter);

    questions_->setObjectName(QStringLiteral("onboardingQuestions"));
    questionsLayout_->setContentsMargins(0, 0, 0, 0);
    questionsLayout_->setSpacing(cardGap);

    button_ =
        new LoadingElevatedButton(l10n.onboardingFormSubmitButton(), [this] { return submit(); });
    button_->setObjectName(QStringLiteral("onboardingSubmitButton"));
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button_->setFixedHeight(buttonHeight);
    FormSubmit::byCtrlReturn(button_);

    QVBoxLayout* layout = column();
    addHeading(layout, l10n.onboardingFormTitle(), l10n.onboardingFormSubTitle());
    layout->addSpacing(sectionGap);
    layout->addWidget(loadingArea_);
    layout->addWidget(questions_);
    layout->addSpacing(sectionGap);
    layout->addWidget(button_);

    // The state object starts loading when created, before this connection.
    connect(viewModel_, &OnboardingFormViewModel::changed, this, &OnboardingFormView::refresh);
    // Draws the state reached so far, as a change signalled before the connection was not seen
    // here.
    refresh();
}

void OnboardingFormView::resizeEvent(QResizeEvent* event)
{
    AccountFrame::resizeEvent(event);
    // A fixed height does not follow the window, so it is worked out again on each resize: a view
    // 800 high gives the spinner 480.
    loadingArea_->setFixedHeight(qRound(height() * loadingAreaShare));
}

QCoro::Task<> OnboardingFormView::submit()
{
    if (viewModel_->loading())
        co_return;
    // Captures nothing, so running it needs nothing of this view.
    std::function<void()> openHome = [] { locator().get<AppRouter>()->push(HomeRoute()); };
    co_await viewModel_->onSubmit(std::move(openHome));
}

void OnboardingFormView::refresh()
{
    const bool loading = viewModel_->loading();
    loadingArea_->setVisible(loading);
    questions_->setVisible(!loading);
    // Cards already in the layout are kept: a second pass would add every question again. An empty
    // list of questions leaves the count at zero, and the next refresh looks again.
    if (loading || questionsLayout_->count() > 0)
        return;
    for (int index = 0; index < viewModel_->questions().size(); ++index)
        questionsLayout_->addWidget(questionCard(index));
}

// The index must be in range for both the questions and the controllers, which are matched by
// position. The card is made without a parent; adding it to the layout in refresh gives it to
// questions_.
QWidget* OnboardingFormView::questionCard(int index) const
{
    auto* card = new QWidget;
    // The selector in cardStyle matches this name, which keeps the background off the widgets
    // inside the card. Change both together.
    card->setObjectName(QStringLiteral("onboardingQuestionCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(cardStyle);
    // Keeps the card at the height its content asks for instead of stretching it.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    layout->addWidget(
        new MultipleChoicesQuestion(choicesOf(viewModel_->questions().at(index)),
                                    viewModel_->multipleChoicesControllers().at(index)));
    return card;
}
