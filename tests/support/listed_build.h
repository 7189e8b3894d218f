#pragma once

#include "builds/models/build.h"

#include <QString>
#include <optional>

// A copy of the build named `name` in the shared build list, or none when it
// is not listed. A copy, because a fetch replaces the list whenever the event
// loop turns.
std::optional<Build> listedBuild(const QString& name);
