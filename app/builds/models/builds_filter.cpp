/*
 * Tests one build against the filter: build type and application first, then the status group,
 * then the search text, stopping at the first check that fails.
 */
#include "builds/models/builds_filter.h"

namespace {

bool contains(const std::optional<QString>& text, const QString& search)
{
    return text && text->contains(search, Qt::CaseInsensitive);
}

bool matchesSearch(const Build& build, const QString& search)
{
    if (search.isEmpty())
        return true;
    // A field the build lacks simply doesn't match. The build number is searched as its decimal
    // digits, so 23 finds build 1234.
    return contains(build.name, search) || contains(build.application, search) ||
           contains(build.key, search) || contains(build.creator, search) ||
           contains(build.appVersion, search) ||
           (build.buildNumber && QString::number(*build.buildNumber).contains(search));
}

bool matchesStatus(const Build& build, BuildsFilter::Status status)
{
    // A build without a status code counts as `other`, which belongs to no group below, so it
    // shows only under `any`.
    const BuildState state = build.statusCode ? build.statusCode->meaning() : BuildState::other;
    switch (status) {
    case BuildsFilter::Status::any:
        return true;
    case BuildsFilter::Status::running:
        return state == BuildState::created || state == BuildState::waitingInstance ||
               state == BuildState::inProgress || state == BuildState::config;
    case BuildsFilter::Status::succeeded:
        return state == BuildState::succeeded;
    case BuildsFilter::Status::failed:
        return state == BuildState::failed;
    case BuildsFilter::Status::stopped:
        return state == BuildState::stopped;
    }
    return false;
}

} // namespace

bool BuildsFilter::matches(const Build& build) const
{
    if (buildType && (!build.buildType || build.buildType->meaning() != *buildType))
        return false;
    // The name must be equal, case included; a build with no application differs from any name and
    // is dropped.
    if (application && build.application != *application)
        return false;
    return matchesStatus(build, status) && matchesSearch(build, search);
}
