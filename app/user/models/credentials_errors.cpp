/*
 * Picks the messages of known fields out of a map of errors; an absent key gives nullopt, which
 * stays distinct from an empty message.
 */
#include "user/models/credentials_errors.h"

namespace {
std::optional<QString> field(const QMap<QString, QString>& errors, const char* key)
{
    const auto found = errors.constFind(QLatin1String(key));
    if (found == errors.constEnd())
        return std::nullopt;
    return *found;
}
} // namespace

CredentialsErrors CredentialsErrors::fromErrors(const QMap<QString, QString>& errors)
{
    // The members are filled by position, so this order must match the struct's declaration.
    return {field(errors, "email"), field(errors, "password"), field(errors, "non_field_errors")};
}

CredentialsRegisterErrors
CredentialsRegisterErrors::fromErrors(const QMap<QString, QString>& errors)
{
    return {field(errors, "email"), field(errors, "username"), field(errors, "password"),
            field(errors, "non_field_errors")};
}
