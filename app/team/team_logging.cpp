/*
 * Defines the logging category under which the team view models log refusals.
 */
#include "team/team_logging.h"

Q_LOGGING_CATEGORY(lcTeam, "quorix.team")
