#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// One possible answer of an onboarding question.
struct Answer {
    int id = 0;
    QString answer;

    static std::optional<Answer> fromJson(const QJsonValue& json);
    bool operator==(const Answer&) const = default;
};

// One onboarding question with its answers in the service's order.
struct Question {
    QString question;
    QList<Answer> answers;

    static std::optional<Question> fromJson(const QJsonValue& json);
};
