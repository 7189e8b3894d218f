/*
 * Checks setting texts by shape, each against a pattern that has to match the whole text, so
 * "1.0.0-beta" is not an app version.
 */
#include "builds/packaging/start_settings_rules.h"

#include <QRegularExpression>

std::optional<qint64> parseInteger(const QString& text)
{
    static const QRegularExpression integer(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // The pattern sets no limit on length, so digits beyond the qint64 range, such as
    // 9223372036854775808, pass it and are turned down here.
    if (!ok)
        return std::nullopt;
    return value;
}

bool isAppVersion(const QString& text)
{
    static const QRegularExpression version(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.[0-9]+\\.[0-9]+")));
    return version.match(text).hasMatch();
}

bool isIosVersion(const QString& text)
{
    static const QRegularExpression version(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+\\.[0-9]+")));
    return version.match(text).hasMatch();
}
