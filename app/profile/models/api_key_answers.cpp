/*
 * Turns JSON answers into typed values, or into none when their shape is wrong.
 */
#include "profile/models/api_key_answers.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ApiKeyAnswers {

std::optional<QStringList> keyList(const QJsonValue& json)
{
    if (!json.isArray())
        return std::nullopt;
    QStringList keys;
    for (const QJsonValue& value : json.toArray()) {
        // One entry that is not a text rejects the whole list, while an empty array gives an empty
        // list rather than none.
        if (!value.isString())
            return std::nullopt;
        keys.append(value.toString());
    }
    return keys;
}

std::optional<QString> generatedKey(const QJsonValue& json)
{
    // toObject gives an empty object for other JSON types, so those end as a missing key.
    const QJsonValue key = json.toObject().value(QStringLiteral("key"));
    if (!key.isString() || key.toString().size() < listedLength)
        return std::nullopt;
    return key.toString();
}

} // namespace ApiKeyAnswers
