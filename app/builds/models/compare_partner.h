#pragma once

#include "builds/models/build.h"

#include <QList>
#include <optional>

// The build that a build is compared with unless the user picks another: the
// latest succeeded build of the same application that had finished when it
// started (or, when times are missing, that comes after it in the list, which
// runs from the newest). None when there is no such build.
std::optional<Build> defaultComparePartner(const QList<Build>& builds, const Build& build);
