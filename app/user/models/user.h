#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The signed-in account as the service describes it.
struct User {
    QString username;
    QString email;
    QString type;

    // None unless "username", "email" and "type" are all texts.
    static std::optional<User> fromJson(const QJsonValue& json);
    QJsonObject toJson() const;

    bool operator==(const User&) const = default;
};
