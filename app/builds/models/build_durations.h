#pragma once

#include "builds/models/build.h"

#include <QList>
#include <QString>
#include <optional>

// How long a build took, as its record tells: the whole build, from its start
// to its end, and each status step it went through, from entering it to
// entering the next (the last step until the end; the status entered as the
// build ended is no step). None where a time is missing or unreadable.
struct BuildDurations {
    struct Step {
        QString code;
        QString status;
        std::optional<qint64> seconds;
    };

    std::optional<qint64> wholeSeconds;
    QList<Step> steps;

    static BuildDurations of(const Build& build);
};

// The durations of two builds side by side: the whole builds, then each step
// either went through, in the order of the first build and then of the second.
struct DurationRow {
    // Empty for the whole build.
    QString code;
    QString status;
    std::optional<qint64> left;
    std::optional<qint64> right;
};
QList<DurationRow> durationsSideBySide(const BuildDurations& left, const BuildDurations& right);

// Seconds as "H:MM:SS", or "M:SS" under an hour.
QString durationText(qint64 seconds);
