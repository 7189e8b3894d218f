#pragma once

#include "main/update/appcast.h"
#include "main/update/semantic_version.h"

#include <optional>

struct SelectedRelease {
    AppcastItem item;
    SemanticVersion version;
};

// The releases of an appcast that fit the running system: an item serves it
// when it names no system or the same one (any letter case), and its
// system-version range, bounds included, admits the running system version.
// An item whose version or whose system-version bound cannot be read is left
// out. A running system version that cannot be read meets every range.
struct AppcastSelection {
    std::optional<SelectedRelease> newest;
    std::optional<SelectedRelease> newestCritical;

    static AppcastSelection of(const QList<AppcastItem>& items, const QString& systemName,
                               const QString& systemVersion);
};
