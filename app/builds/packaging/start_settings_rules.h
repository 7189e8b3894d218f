#pragma once

#include <QString>
#include <optional>

// The integer a text holds when it is an optional sign followed by decimal digits.
std::optional<qint64> parseInteger(const QString& text);

// Three dot-separated numbers, as 1.0.0.
bool isAppVersion(const QString& text);

// Two dot-separated numbers, as 11.0.
bool isIosVersion(const QString& text);
