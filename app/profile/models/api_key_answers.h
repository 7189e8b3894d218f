#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

// The service's answers about API keys.
namespace ApiKeyAnswers {

// The listed keys (their first characters), in order; none unless the answer
// is an array of texts.
std::optional<QStringList> keyList(const QJsonValue& json);

// The whole new key under "key"; none unless it is a text of at least the
// length of a listed key.
std::optional<QString> generatedKey(const QJsonValue& json);

// How many characters of a key the service lists and deletes it by.
constexpr qsizetype listedLength = 8;

} // namespace ApiKeyAnswers
