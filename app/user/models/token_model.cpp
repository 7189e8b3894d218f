/*
 * Converts a token to and from its JSON object and reads the expiry out of the token's own text,
 * where a failure at one step gives no expiry.
 */
#include "user/models/token_model.h"

#include <QJsonDocument>
#include <QStringList>

namespace {

// Longer than any token the service issues; a longer text is not decoded.
constexpr qsizetype maxReadTokenLength = 16 * 1024;
// The last second of the year 9999, the latest time QDateTime shows as a date.
constexpr double latestExpiry = 253402300799.0;

} // namespace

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

std::optional<QDateTime> TokenModel::expiry() const
{
    if (token.size() > maxReadTokenLength)
        return std::nullopt;
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    // The middle part holds the claims, in URL-safe Base64 without padding. The abort flag makes a
    // stray character fail the decoding instead of being skipped.
    const auto payload = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!payload)
        return std::nullopt;
    // A payload that is not a JSON object becomes an empty one, so the number check below covers
    // it too.
    const QJsonValue exp = QJsonDocument::fromJson(*payload).object().value(QStringLiteral("exp"));
    if (!exp.isDouble())
        return std::nullopt;
    const double seconds = exp.toDouble();
    // Written as a negated range so that NaN fails as well; the bounds also keep the cast to
    // qint64 defined.
    if (!(seconds >= 0 && seconds <= latestExpiry))
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::UTC);
}

QString TokenModel::describe() const
{
    return QStringLiteral("TokenModel(%1 characters)").arg(token.size());
}
