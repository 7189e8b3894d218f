/*
 * Maps each failure kind to its fixed log text.
 */
#include "commons/http/api_errors.h"

QString toString(APIErrors error)
{
    switch (error) {
    case APIErrors::defaultError:
        return QStringLiteral("APIErrors.defaultError");
    case APIErrors::formatError:
        return QStringLiteral("APIErrors.formatError");
    case APIErrors::socketError:
        return QStringLiteral("APIErrors.socketError");
    case APIErrors::timeOutError:
        return QStringLiteral("APIErrors.timeOutError");
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can flag a
    // missing case.
    return QStringLiteral("APIErrors.defaultError");
}
