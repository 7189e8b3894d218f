/*
 * Picks the releases that suit the running system from the parsed feed in a single pass. Each item
 * must have a readable version, serve the system and admit its version before it reaches
 * keepHigher, which updates the newest and, for critical items, the newest critical release. The
 * feed's order matters only between equal versions.
 */
#include "main/update/appcast_selection.h"

namespace {

bool servesSystem(const AppcastItem& item, const QString& systemName)
{
    return item.os.isEmpty() || item.os.compare(systemName, Qt::CaseInsensitive) == 0;
}

// False when the range excludes the system or one of its bounds is unreadable.
bool admitsSystemVersion(const AppcastItem& item, const std::optional<SemanticVersion>& system)
{
    // An empty bound and an unreadable one both parse to nothing, so the texts are tested too, to
    // tell "unbounded" from "unreadable".
    const auto minimum = SemanticVersion::parse(item.minimumSystemVersion);
    const auto maximum = SemanticVersion::parse(item.maximumSystemVersion);
    if ((!item.minimumSystemVersion.isEmpty() && !minimum) ||
        (!item.maximumSystemVersion.isEmpty() && !maximum))
        return false;
    if (!system)
        return true;
    return (!minimum || *minimum <= *system) && (!maximum || *system <= *maximum);
}

void keepHigher(std::optional<SelectedRelease>& kept, const SelectedRelease& candidate)
{
    // Strictly lower, so of equal versions the first listed stays: "1.2.0+1" is not replaced by
    // "1.2.0+2".
    if (!kept || kept->version < candidate.version)
        kept = candidate;
}

} // namespace

AppcastSelection AppcastSelection::of(const QList<AppcastItem>& items, const QString& systemName,
                                      const QString& systemVersion)
{
    const auto system = SemanticVersion::parse(systemVersion);
    AppcastSelection selection;
    for (const AppcastItem& item : items) {
        const auto version = SemanticVersion::parse(item.version);
        if (!version || !servesSystem(item, systemName) || !admitsSystemVersion(item, system))
            continue;
        const SelectedRelease release{item, *version};
        keepHigher(selection.newest, release);
        if (item.critical)
            keepHigher(selection.newestCritical, release);
    }
    return selection;
}
