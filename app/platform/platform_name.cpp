/*
 * The name is fixed at compile time; any system but macOS and Windows reports "linux".
 */
#include "platform/platform_name.h"

QString platformName()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}
