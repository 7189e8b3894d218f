#include "walk_service.h"

#include <QtGlobal>

bool walksProductionService()
{
    return qEnvironmentVariable("QUORIX_WALK_SERVICE") == QLatin1String("production");
}

QStringList walkServiceArguments(QStringList arguments)
{
    if (walksProductionService())
        arguments << QStringList{
            "--profile",    "production", "--store-seconds",      "2", "--prepare-seconds", "2",
            "--async-stop", "2",          "--drop-streams-every", "8"};
    return arguments;
}
