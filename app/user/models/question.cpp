#include "user/models/question.h"

#include <QJsonArray>
#include <QJsonObject>

std::optional<Answer> Answer::fromJson(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue text = object.value(QStringLiteral("answer"));
    // A fraction or a number beyond an int is no identifier: reading it as 0
    // would post another answer than the one chosen.
    if (!id.isDouble() || id.toInt() != id.toDouble() || !text.isString())
        return std::nullopt;
    return Answer{id.toInt(), text.toString()};
}

std::optional<Question> Question::fromJson(const QJsonValue& json)
{
    const QJsonObject object = json.toObject();
    const QJsonValue text = object.value(QStringLiteral("question"));
    const QJsonValue answers = object.value(QStringLiteral("answers"));
    if (!text.isString() || !answers.isArray())
        return std::nullopt;
    Question question{text.toString(), {}};
    for (const QJsonValue& value : answers.toArray()) {
        const std::optional<Answer> answer = Answer::fromJson(value);
        if (!answer)
            return std::nullopt;
        question.answers.append(*answer);
    }
    return question;
}
