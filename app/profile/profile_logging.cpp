/*
 * Defines the one logging category that the profile code shares.
 */
#include "profile/profile_logging.h"

Q_LOGGING_CATEGORY(lcProfile, "quorix.profile")
