/*
 * Reads application records from JSON, writes them back and labels them for display. Reading is
 * all or nothing: one bad member or a bad nested account rejects the whole record. It works hand
 * in hand with DeveloperAccount::fromJson, which in turn reads applications through this code.
 */
#include "apple_development/models/application.h"

namespace {

std::optional<QString> text(const QJsonObject& object, const char* key)
{
    // A missing key yields an undefined value, which is no string either, so absent and mistyped
    // members both end as none. An empty string is accepted.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<Application> Application::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const auto key = text(object, "key");
    const auto name = text(object, "name");
    const auto appleName = text(object, "apple_name");
    const auto bundleId = text(object, "bundle_id");
    if (!key || !name || !appleName || !bundleId)
        return std::nullopt;

    Application application{*key, *name, *appleName, *bundleId, std::nullopt};
    const QJsonValue account = object.value(QStringLiteral("account"));
    // An absent or null account is a valid state, unlike one that is present but fails to parse,
    // which rejects the application below.
    if (account.isUndefined() || account.isNull())
        return application;
    application.account = DeveloperAccount::fromJson(account);
    if (!application.account)
        return std::nullopt;
    return application;
}

QJsonObject Application::toJson() const
{
    // A missing account is written as an explicit null, which fromJson reads back as no account.
    return {{QStringLiteral("key"), key},
            {QStringLiteral("name"), name},
            {QStringLiteral("apple_name"), appleName},
            {QStringLiteral("bundle_id"), bundleId},
            {QStringLiteral("account"), account ? QJsonValue(account->toJson()) : QJsonValue()}};
}

QString Application::toString() const
{
    if (account)
        return account->toString();
    // One arg call takes all four values, so a name that itself contains "%2" is not substituted
    // again, as it would be with chained calls.
    return QStringLiteral(
               "Application(name: %1, key: %2, appleName: %3, bundleId: %4, account: null)")
        .arg(name, key, appleName, bundleId);
}
