/*
 * Defines the logging category quorix.builds, used through lcBuilds.
 */
#include "builds/builds_log.h"

Q_LOGGING_CATEGORY(lcBuilds, "quorix.builds")
