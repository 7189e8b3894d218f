#include "settings.h"

#include <QtGlobal>

namespace {

#ifdef QUORIX_ENVIRONMENT_LOCAL
void overrideDuration(std::chrono::milliseconds& duration, const char* variable)
{
    bool valid = false;
    const int milliseconds = qEnvironmentVariableIntValue(variable, &valid);
    if (valid && milliseconds > 0)
        duration = std::chrono::milliseconds(milliseconds);
}
#endif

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
    Settings made{environment,
                  base,
                  base,
                  QStringLiteral(QUORIX_DOCUMENTATION_URL),
                  QStringLiteral(QUORIX_DISCORD_URL),
                  QStringLiteral(QUORIX_CLI_URL),
                  QStringLiteral(QUORIX_SUPPORT_EMAIL)};
#ifdef QUORIX_ENVIRONMENT_LOCAL
    overrideDuration(made.requestTimeout, "QUORIX_REQUEST_TIMEOUT_MS");
    overrideDuration(made.transferIdleTimeout, "QUORIX_TRANSFER_IDLE_TIMEOUT_MS");
#endif
    return made;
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
