/*
 * Works out build durations from the times in a build's record, lines up two builds for comparison
 * and writes seconds as text. The times arrive as optional texts; timeOf and secondsBetween turn
 * whatever is absent, unreadable or out of order into none, so the code above them needs no checks
 * of its own.
 */
#include "builds/models/build_durations.h"

#include <QDateTime>

namespace {

std::optional<QDateTime> timeOf(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

std::optional<qint64> secondsBetween(const std::optional<QDateTime>& from,
                                     const std::optional<QDateTime>& to)
{
    // An end before its start gives none rather than a negative count; equal times give 0.
    if (!from || !to || *to < *from)
        return std::nullopt;
    return from->secsTo(*to);
}

} // namespace

BuildDurations BuildDurations::of(const Build& build)
{
    BuildDurations durations;
    const std::optional<QDateTime> finish = timeOf(build.finishTime);
    std::optional<QDateTime> start = timeOf(build.startTime);
    for (qsizetype i = 0; i < build.statusTimes.size(); ++i) {
        const BuildStatusTime& entered = build.statusTimes[i];
        const std::optional<QDateTime> from = timeOf(entered.time);
        // Entered at 10:00 and 10:02 with the finish at 10:05, two statuses get 120 and 180
        // seconds. An unreadable next time leaves this step in the list without a duration.
        const std::optional<QDateTime> to =
            i + 1 < build.statusTimes.size() ? timeOf(build.statusTimes[i + 1].time) : finish;
        // Without a start time of its own, the build starts at the first status whose time can be
        // read.
        if (!start)
            start = from;
        // The status that ended the build was entered as it ended: not a step.
        const bool last = i + 1 == build.statusTimes.size();
        if (last && from && finish && *from >= *finish)
            continue;
        durations.steps.append({entered.code, entered.status, secondsBetween(from, to)});
    }
    durations.wholeSeconds = secondsBetween(start, finish);
    return durations;
}

QList<DurationRow> durationsSideBySide(const BuildDurations& left, const BuildDurations& right)
{
    // The whole builds take the first row; its code is empty, and rowOf skips empty codes, so a
    // step without a code cannot overwrite it.
    QList<DurationRow> rows{{QString(), QString(), left.wholeSeconds, right.wholeSeconds}};
    const auto rowOf = [&rows](const QString& code) -> DurationRow* {
        for (DurationRow& row : rows) {
            if (!row.code.isEmpty() && row.code == code)
                return &row;
        }
        return nullptr;
    };
    for (const BuildDurations::Step& step : left.steps) {
        // A code that comes twice in one build keeps one row, with the later duration.
        if (DurationRow* row = rowOf(step.code))
            row->left = step.seconds;
        else
            rows.append({step.code, step.status, step.seconds, std::nullopt});
    }
    for (const BuildDurations::Step& step : right.steps) {
        if (DurationRow* row = rowOf(step.code))
            row->right = step.seconds;
        else
            rows.append({step.code, step.status, std::nullopt, step.seconds});
    }
    return rows;
}

QString durationText(qint64 seconds)
{
    // 3725 gives 1 hour, 62 % 60 = 2 minutes and 5 seconds, "1:02:05"; 65 gives "1:05", as minutes
    // are padded only after an hour.
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = QStringLiteral("%1:%2")
                                          .arg(hours > 0 ? (seconds / 60) % 60 : seconds / 60,
                                               hours > 0 ? 2 : 1, 10, QLatin1Char('0'))
                                          .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours > 0 ? QString::number(hours) + QLatin1Char(':') + minutesAndSeconds
                     : minutesAndSeconds;
}
