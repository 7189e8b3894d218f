/*
 * Holds a fixed list of questions, offers it as JSON and checks submitted answers against it. An
 * answer belongs to a question by its position in the submitted list, so the order of the
 * questions is part of the contract with the client. The check stops at the first problem and then
 * returns no ids.
 */
#include "onboarding_questionnaire.h"

#include <algorithm>

OnboardingQuestionnaire::OnboardingQuestionnaire()
    : questions_{
          {"How did you hear about Quorix?",
           {{1, "A friend or a colleague"},
            {2, "A search engine"},
            {3, "Social media"},
            {4, "A Flutter event or meetup"}}},
          {"What best describes your work?",
           {{5, "Independent developer"},
            {6, "Developer in a company"},
            {7, "Agency or freelancer"},
            {8, "Student"}}},
          {"What do you want to build with Quorix first?",
           {{9, "Ad hoc builds for my testers"},
            {10, "App Store releases"},
            {11, "A remote Mac to configure my project"},
            {12, "I am just exploring"}}},
      }
{
}

Json OnboardingQuestionnaire::toJson() const
{
    // Starting from an array gives [] rather than null when nothing is added.
    Json questions = Json::array();
    for (const Question& question : questions_) {
        Json answers = Json::array();
        for (const Answer& answer : question.answers)
            answers.push_back({{"id", answer.id}, {"answer", answer.text}});
        questions.push_back({{"question", question.text}, {"answers", answers}});
    }
    return questions;
}

OnboardingQuestionnaire::Check OnboardingQuestionnaire::check(const Json& body) const
{
    const auto answers = body.find("answers");
    // An explicit null counts as missing.
    if (answers == body.end() || answers->is_null())
        return {{}, "This field is required."};
    if (!answers->is_array())
        return {{},
                std::string("Expected a list of items but got type \"") + answers->type_name() +
                    "\"."};
    // An empty list passes this test and is turned away by the count below.
    if (!std::all_of(answers->begin(), answers->end(),
                     [](const Json& id) { return id.is_number_integer(); }))
        return {{}, "A valid integer is required."};
    if (answers->size() != questions_.size())
        return {{},
                "Choose exactly one answer for each of the " + std::to_string(questions_.size()) +
                    " questions."};

    std::vector<int> ids;
    for (std::size_t i = 0; i < questions_.size(); ++i) {
        const auto& choices = questions_[i].answers;
        const Json& given = (*answers)[i];
        // Only the choices of the question at the same position are searched. [2, 5, 12] gives the
        // ids 2, 5 and 12, while [5, 2, 12] fails at once with "Answer 5 is not a choice of
        // question 1."
        const auto chosen = std::find_if(choices.begin(), choices.end(),
                                         [&](const Answer& answer) { return given == answer.id; });
        if (chosen == choices.end())
            return {{},
                    "Answer " + given.dump() + " is not a choice of question " +
                        std::to_string(i + 1) + "."};
        ids.push_back(chosen->id);
    }
    return {ids, std::nullopt};
}
