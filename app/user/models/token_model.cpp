#include "user/models/token_model.h"

std::optional<TokenModel> TokenModel::fromJson(const QJsonValue& json)
{
    const QJsonValue token = json.toObject().value(QStringLiteral("token"));
    if (!token.isString())
        return std::nullopt;
    return TokenModel{token.toString()};
}

QJsonObject TokenModel::toJson() const
{
    return QJsonObject{{QStringLiteral("token"), token}};
}

QString TokenModel::describe() const
{
    return QStringLiteral("TokenModel(%1 characters)").arg(token.size());
}
