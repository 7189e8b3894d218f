#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// The access token issued by the service, a JSON Web Token.
struct TokenModel {
    QString token;

    // None unless the value is an object with a text "token" member.
    static std::optional<TokenModel> fromJson(const QJsonValue& json);
    QJsonObject toJson() const;

    // When the service stops accepting the token, by its "exp" claim (UTC);
    // none when the token is not a readable JSON Web Token with an expiry.
    // The signature is the service's business and is not checked.
    std::optional<QDateTime> expiry() const;

    // A description for the diagnostic log that never shows the token.
    QString describe() const;
};
