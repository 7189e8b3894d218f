/*
 * Reads version texts and orders them. parse matches the whole text against one pattern, then
 * fills three numbers and a list of pre-release identifiers. Comparison goes through the numbers
 * first and reaches compareIdentifiers only when they are equal and both sides have a pre-release.
 * Equality in the header rests on the same ordering, so "1.2" equals "1.2.0+7".
 */
#include "main/update/semantic_version.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

bool isNumeric(const QString& identifier)
{
    return std::all_of(identifier.begin(), identifier.end(), [](QChar c) { return c.isDigit(); });
}

QString withoutLeadingZeros(const QString& digits)
{
    qsizetype first = 0;
    // Stops before the last digit, so "007" becomes "7" and "000" becomes "0" rather than an empty
    // text.
    while (first < digits.size() - 1 && digits[first] == QLatin1Char('0'))
        ++first;
    return digits.mid(first);
}

// Numeric identifiers compare as numbers of any length, below alphanumeric ones,
// which compare as ASCII text.
std::strong_ordering compareIdentifiers(const QString& a, const QString& b)
{
    const bool aNumeric = isNumeric(a);
    const bool bNumeric = isNumeric(b);
    if (aNumeric != bNumeric)
        return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
    if (aNumeric) {
        const QString aDigits = withoutLeadingZeros(a);
        const QString bDigits = withoutLeadingZeros(b);
        // Without leading zeros the longer number is the larger: "11" beats "2" by length alone.
        // Nothing is converted, so long identifiers cannot overflow.
        if (aDigits.size() != bDigits.size())
            return aDigits.size() <=> bDigits.size();
        return QString::compare(aDigits, bDigits) <=> 0;
    }
    return QString::compare(a, b, Qt::CaseSensitive) <=> 0;
}

} // namespace

std::optional<SemanticVersion> SemanticVersion::parse(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[vV]?(\d+)(?:\.(\d+))?(?:\.(\d+))?)"
                       R"((?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?)"
                       R"((?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?$)"));
    const QString trimmed = text.trimmed();
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;

    SemanticVersion version;
    version.text_ = trimmed;
    for (int i = 0; i < 3; ++i) {
        const QString number = match.captured(i + 1);
        if (number.isEmpty())
            continue;
        bool ok = false;
        version.numbers_[i] = number.toULongLong(&ok);
        // A number too large for 64 bits rejects the whole text instead of counting as 0.
        if (!ok)
            return std::nullopt;
    }
    if (match.hasCaptured(4))
        version.preRelease_ = match.captured(4).split(QLatin1Char('.'));
    return version;
}

std::strong_ordering operator<=>(const SemanticVersion& a, const SemanticVersion& b)
{
    for (int i = 0; i < 3; ++i) {
        if (a.numbers_[i] != b.numbers_[i])
            return a.numbers_[i] <=> b.numbers_[i];
    }
    if (a.preRelease_.isEmpty() != b.preRelease_.isEmpty())
        return a.preRelease_.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    const qsizetype common = std::min(a.preRelease_.size(), b.preRelease_.size());
    for (qsizetype i = 0; i < common; ++i) {
        const auto order = compareIdentifiers(a.preRelease_[i], b.preRelease_[i]);
        if (order != 0)
            return order;
    }
    // All shared identifiers are equal here, so the longer list is higher: "1.0.0-beta" is below
    // "1.0.0-beta.1".
    return a.preRelease_.size() <=> b.preRelease_.size();
}
