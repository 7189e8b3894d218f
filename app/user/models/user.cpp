/*
 * Converts an account to and from JSON under the same three keys, so fromJson reads back what
 * toJson writes.
 */
#include "user/models/user.h"

std::optional<User> User::fromJson(const QJsonValue& json)
{
    // A value that is no object becomes an empty one, whose missing members fail the text check.
    const QJsonObject object = json.toObject();
    const QJsonValue username = object.value(QStringLiteral("username"));
    const QJsonValue email = object.value(QStringLiteral("email"));
    const QJsonValue type = object.value(QStringLiteral("type"));
    if (!username.isString() || !email.isString() || !type.isString())
        return std::nullopt;
    return User{username.toString(), email.toString(), type.toString()};
}

QJsonObject User::toJson() const
{
    return {{QStringLiteral("username"), username},
            {QStringLiteral("email"), email},
            {QStringLiteral("type"), type}};
}
