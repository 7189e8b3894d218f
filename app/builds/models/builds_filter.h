#pragma once

#include "builds/models/build.h"

#include <QString>
#include <optional>

// Which builds the list shows: those matching a search and three filters.
struct BuildsFilter {
    // The statuses a user filters by; `running` is every status before the end.
    enum class Status { any, running, succeeded, failed, stopped };

    // Matched, ignoring case, inside the name, application, key, creator, app
    // version and build number; empty matches every build.
    QString search;
    Status status = Status::any;
    std::optional<BuildKind> buildType;
    // The application's name as the builds carry it; none for any application.
    std::optional<QString> application;

    bool isEmpty() const { return *this == BuildsFilter{}; }
    bool matches(const Build& build) const;

    bool operator==(const BuildsFilter&) const = default;
};
