#pragma once

#include <QString>
#include <optional>

enum class KeyboardType { text, email, number };

// The built-in rules of a form input, first failing rule wins: a required empty
// text, an e-mail address of the wrong form, a number that is not a
// non-negative integer. None when the text passes.
std::optional<QString> builtInValidationError(const QString& text, bool isRequired,
                                              const QString& validationMessage,
                                              KeyboardType keyboardType);

bool isValidEmailAddress(const QString& text);
