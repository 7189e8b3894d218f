#include "settings.h"

#include <QtGlobal>

namespace {

Settings makeSettings()
{
#ifdef QUORIX_ENVIRONMENT_LOCAL
    const Environment environment = Environment::local;
    QString base = qEnvironmentVariable("QUORIX_BASE_URL", QStringLiteral(QUORIX_BASE_URL));
#else
    const Environment environment = Environment::prod;
    QString base = QStringLiteral(QUORIX_BASE_URL);
#endif
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return Settings{environment,
                    base,
                    base,
                    QStringLiteral(QUORIX_DOCUMENTATION_URL),
                    QStringLiteral(QUORIX_DISCORD_URL),
                    QStringLiteral(QUORIX_CLI_URL),
                    QStringLiteral(QUORIX_SUPPORT_EMAIL)};
}

} // namespace

const Settings& settings()
{
    static const Settings instance = makeSettings();
    return instance;
}

bool isLocalEnvironment()
{
    static const bool local = settings().environment == Environment::local;
    return local;
}
