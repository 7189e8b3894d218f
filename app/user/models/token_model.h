#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The access token issued by the service, treated as opaque text.
struct TokenModel {
    QString token;

    // None unless the value is an object with a text "token" member.
    static std::optional<TokenModel> fromJson(const QJsonValue& json);
    QJsonObject toJson() const;

    // A description for the diagnostic log that never shows the token.
    QString describe() const;
};
