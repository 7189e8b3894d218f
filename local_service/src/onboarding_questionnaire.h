#pragma once

#include "json_reply.h"

#include <optional>
#include <string>
#include <vector>

// The questions asked once after sign-up. Answer ids are unique across all questions.
class OnboardingQuestionnaire {
public:
    struct Answer {
        int id;
        std::string text;
    };
    struct Question {
        std::string text;
        std::vector<Answer> answers;
    };

    OnboardingQuestionnaire();

    // [{"question": text, "answers": [{"id": n, "answer": text}, ...]}, ...]
    Json toJson() const;

    // The chosen answer ids when the "answers" member holds exactly one answer
    // of each question in question order; otherwise the reason it does not.
    struct Check {
        std::vector<int> answerIds;
        std::optional<std::string> problem;
    };
    Check check(const Json& body) const;

private:
    std::vector<Question> questions_;
};
