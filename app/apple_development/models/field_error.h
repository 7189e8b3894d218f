#pragma once

#include <QMap>
#include <QString>
#include <optional>

// The message of one field in a flattened error body, none when absent.
inline std::optional<QString> fieldError(const QMap<QString, QString>& errors, const char* key)
{
    const auto found = errors.constFind(QLatin1String(key));
    if (found == errors.constEnd())
        return std::nullopt;
    return *found;
}
