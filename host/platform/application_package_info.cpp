/*
 * Reads both values from QCoreApplication's static properties at each call and keeps no copy.
 */
#include "platform/application_package_info.h"

#include <QCoreApplication>

QString ApplicationPackageInfo::appName() const
{
    return QCoreApplication::applicationName();
}

QString ApplicationPackageInfo::version() const
{
    return QCoreApplication::applicationVersion();
}
