/*
 * Picks the succeeded build of the same application that finished last before the given build
 * started.
 */
#include "builds/models/compare_partner.h"

#include <QDateTime>

namespace {

QDateTime timeOf(const std::optional<QString>& text)
{
    return text ? QDateTime::fromString(*text, Qt::ISODateWithMs) : QDateTime();
}

} // namespace

std::optional<Build> defaultComparePartner(const QList<Build>& builds, const Build& build)
{
    const QDateTime started =
        timeOf(build.startTime).isValid() ? timeOf(build.startTime) : timeOf(build.finishTime);
    bool afterIt = false;
    std::optional<Build> partner;
    QDateTime partnerFinished;
    for (const Build& candidate : builds) {
        if (candidate.key == build.key) {
            afterIt = true;
            continue;
        }
        if (!candidate.hasSucceeded() || candidate.application != build.application)
            continue;
        const QDateTime finished = timeOf(candidate.finishTime);
        // When either time is missing or unreadable, list order decides: a candidate counts as
        // earlier only if it comes after the build's own entry, which presumes newest first.
        const bool before = started.isValid() && finished.isValid() ? finished <= started : afterIt;
        if (!before)
            continue;
        // A dated candidate replaces an undated one; on equal times, or with no dates, the first
        // found stays.
        if (!partner ||
            (finished.isValid() && (!partnerFinished.isValid() || finished > partnerFinished))) {
            partner = candidate;
            partnerFinished = finished;
        }
    }
    return partner;
}
