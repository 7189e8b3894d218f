/*
 * Holds the built-in rules for text inputs, applied in order: the first one that fails gives the
 * message, and none means the text is accepted.
 */
#include "commons/forms/input_validation.h"

#include "l10n/l10n.h"

#include <QRegularExpression>

bool isValidEmailAddress(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(
        R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
        R"((?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$)"));
    return address.match(text).hasMatch() && !text.contains(QStringLiteral(".."));
}

std::optional<QString> builtInValidationError(const QString& text, bool isRequired,
                                              const QString& validationMessage,
                                              KeyboardType keyboardType)
{
    if (isRequired && text.isEmpty())
        return validationMessage;
    if (keyboardType == KeyboardType::email && !isValidEmailAddress(text.trimmed()))
        return L10n().errorEmailWrongFormat();
    if (keyboardType == KeyboardType::number && !text.isEmpty()) {
        bool readable = false;
        const qlonglong number = text.toLongLong(&readable);
        // Text such as 12a or a number beyond 64 bits is not readable; -5 is, but fails on its
        // sign, while 0 passes.
        if (!readable || number < 0)
            return QStringLiteral("\"%1\"").arg(text) +
                   QStringLiteral(" is not a valid signed integer");
    }
    return std::nullopt;
}
