#pragma once

#include <QStringList>

// The local service's arguments for a walk: `arguments`, and when the variable
// QUORIX_WALK_SERVICE is "production" (the walks' second run in CTest), the
// production profile after them, with its waits shortened so that a walk stays
// short: every behaviour stays on.
QStringList walkServiceArguments(QStringList arguments);

// Whether the walk runs against the production profile.
bool walksProductionService();
