/*
 * Reads developer accounts from JSON, writes them back and builds their label. Reading fails as a
 * whole when a text member is missing or mistyped, or when one nested application is malformed.
 * Nested applications go through Application::fromJson, which may read an account again, so the
 * depth follows the input.
 */
#include "apple_development/models/developer_account.h"

#include <QJsonArray>

namespace {

std::optional<QString> text(const QJsonObject& object, const char* key)
{
    // Absent and non-string values both fail the string test, so the caller needs one check for
    // either.
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<DeveloperAccount> DeveloperAccount::fromJson(const QJsonValue& json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const auto key = text(object, "key");
    const auto name = text(object, "name");
    const auto appleId = text(object, "apple_id");
    const auto apiKeyId = text(object, "api_key_id");
    const auto manager = text(object, "manager");
    if (!key || !name || !appleId || !apiKeyId || !manager)
        return std::nullopt;

    DeveloperAccount account{*key, *name, *appleId, *apiKeyId, *manager, {}};
    const QJsonValue applications = object.value(QStringLiteral("applications"));
    // Without a list the account is still valid and its applications stay empty, so a reader
    // cannot tell "not sent" from "none".
    if (applications.isUndefined() || applications.isNull())
        return account;
    if (!applications.isArray())
        return std::nullopt;
    // One bad element discards the account too, rather than returning a list that is silently
    // short.
    for (const QJsonValue& element : applications.toArray()) {
        std::optional<Application> application = Application::fromJson(element);
        if (!application)
            return std::nullopt;
        account.applications.append(std::move(*application));
    }
    return account;
}

QJsonObject DeveloperAccount::toJson() const
{
    // Application::toJson embeds this object, so leaving the applications out also keeps the two
    // writers from calling each other in a circle.
    return {{QStringLiteral("key"), key},
            {QStringLiteral("name"), name},
            {QStringLiteral("apple_id"), appleId},
            {QStringLiteral("api_key_id"), apiKeyId},
            {QStringLiteral("manager"), manager}};
}

QString DeveloperAccount::toString() const
{
    return name + QStringLiteral(" (") + key + QLatin1Char(')');
}
