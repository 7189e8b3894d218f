/*
 * Defines the logging category that the Apple development services and providers write their
 * warnings to.
 */
#include "apple_development/services/apple_logging.h"

Q_LOGGING_CATEGORY(lcApple, "quorix.apple")
