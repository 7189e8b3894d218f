#pragma once

#include "builds/models/build_failure.h"

#include <QList>

// The errors of a failed build's log that the log of another build does not
// have: told apart by their kind and their message once LogMasker has set
// aside what differs between runs, so that an error whose only change is a
// temporary path or a time is not new. Trailers that only say that the build
// failed are left out when causes stand above them.
QList<BuildFailure> errorsOnlyIn(const QList<BuildFailure>& failed,
                                 const QList<BuildFailure>& other);
