/*
 * Turns the outcome of each attempt into a wait before the next one, or into none when the outcome
 * stands. The two kinds of repeat, after a dropped connection and after a busy answer, are counted
 * apart in members, so one object must see the outcomes of a single call in order. Retry-After is
 * read first as a number, then as a date.
 */
#include "commons/http/repeat_policy.h"

#include "commons/http/http_limits.h"

#include <QLocale>
#include <QTimeZone>

namespace {

// An HTTP date in any of its three forms: "Sun, 06 Nov 1994 08:49:37 GMT",
// the obsolete "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994".
std::optional<QDateTime> httpDate(const QString& text)
{
    const QLocale c = QLocale::c();
    // Collapsing blanks also turns the padded day of "Nov  6" into "Nov 6", which "MMM d" needs.
    const QString simplified = text.simplified();
    // The weekday is left out: it adds nothing, and a two-digit year would
    // not match it.
    const QString afterComma = simplified.section(QStringLiteral(", "), 1);
    const QString afterDay = simplified.section(QLatin1Char(' '), 1);
    const std::pair<QString, const char*> forms[] = {
        {afterComma, "dd MMM yyyy hh:mm:ss 'GMT'"},
        {afterComma, "dd-MMM-yy hh:mm:ss 'GMT'"},
        {afterDay, "MMM d hh:mm:ss yyyy"},
    };
    for (const auto& [date, format] : forms) {
        QDateTime parsed = c.toDateTime(date, QString::fromLatin1(format));
        if (!parsed.isValid())
            continue;
        // Qt reads a two-digit year as 19yy: "94" stays 1994, while "24" comes out as 1924 and is
        // moved to 2024.
        if (parsed.date().year() < 1970)
            parsed = parsed.addYears(100);
        // The parsed value is in local time. This keeps its clock reading and makes it UTC;
        // otherwise the wait would be off by the local offset.
        parsed.setTimeZone(QTimeZone::utc());
        return parsed;
    }
    return std::nullopt;
}

} // namespace

RepeatPolicy::RepeatPolicy(bool repeatable)
    : repeatable_(repeatable)
{
}

std::optional<std::chrono::seconds> RepeatPolicy::next(const Outcome& outcome, const QDateTime& now)
{
    if (!repeatable_)
        return std::nullopt;
    if (const auto* failure = std::get_if<ResponseDecoder::Failure>(&outcome)) {
        if (!failure->unanswered || reconnected_)
            return std::nullopt;
        reconnected_ = true;
        return std::chrono::seconds(0);
    }
    const HttpResponse& response = std::get<HttpResponse>(outcome);
    // 429 and 503 answers draw on the same count.
    if (busyRepeats_ == HttpLimits::maxBusyRepeats)
        return std::nullopt;
    const std::optional<std::chrono::seconds> asked = retryAfter(response.retryAfter, now);
    std::chrono::seconds wait;
    if (response.statusCode == 429)
        wait = asked.value_or(HttpLimits::defaultBusyWait);
    else if (response.statusCode == 503 && asked)
        wait = *asked;
    else
        return std::nullopt;
    // Too long a wait ends the repeats; it is not cut down to the limit.
    if (wait > HttpLimits::maxBusyWait)
        return std::nullopt;
    ++busyRepeats_;
    // A wait already over is a second: the service is not asked again at once.
    return std::max(wait, std::chrono::seconds(1));
}

std::optional<std::chrono::seconds> RepeatPolicy::retryAfter(QByteArrayView value,
                                                             const QDateTime& now)
{
    const QString text = QString::fromLatin1(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qlonglong seconds = text.toLongLong(&isNumber);
    // toLongLong takes a sign, but delta seconds are digits only, so "+5" and "-5" both give none.
    if (isNumber && !text.startsWith(QLatin1Char('-')) && !text.startsWith(QLatin1Char('+')))
        return std::chrono::seconds(seconds);
    if (isNumber)
        return std::nullopt;
    const std::optional<QDateTime> date = httpDate(text);
    if (!date)
        return std::nullopt;
    // At 08:49:30 a date of 08:49:37 gives 7 seconds.
    return std::chrono::seconds(std::max<qint64>(0, now.secsTo(*date)));
}
