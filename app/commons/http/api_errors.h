#pragma once

#include <QString>

// The kinds of failure on the way to or from the service (no HTTP answer, or one
// that could not be decoded).
enum class APIErrors { defaultError, formatError, socketError, timeOutError };

// "APIErrors." followed by the kind's name, as the diagnostic log writes it.
QString toString(APIErrors error);
