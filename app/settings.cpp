#include "settings.h"

#include <QtGlobal>

namespace {

#ifdef QUORIX_ENVIRONMENT_LOCAL
constexpr Environment builtEnvironment = Environment::local;

void overrideDuration(std::chrono::milliseconds& duration, const char* variable)
{
    bool valid = false;
    const int milliseconds = qEnvironmentVariableIntValue(variable, &valid);
    if (valid && milliseconds > 0)
        duration = std::chrono::milliseconds(milliseconds);
}
#else
constexpr Environment builtEnvironment = Environment::prod;
#endif

QString& localBaseUrlOverride()
{
    static QString address;
    return address;
}

QString baseAddress()
{
    if constexpr (builtEnvironment == Environment::local) {
        if (!localBaseUrlOverride().isEmpty())
            return localBaseUrlOverride();
        return qEnvironmentVariable("QUORIX_BASE_URL", QStringLiteral(QUORIX_BASE_URL));
    }
    return QStringLiteral(QUORIX_BASE_URL);
}

Settings makeSettings()
{
    QString base = baseAddress();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    Settings made{builtEnvironment,
                  base,
                  base,
                  QStringLiteral(QUORIX_DOCUMENTATION_URL),
                  QStringLiteral(QUORIX_DISCORD_URL),
                  QStringLiteral(QUORIX_CLI_URL),
                  QStringLiteral(QUORIX_SUPPORT_EMAIL)};
#ifdef QUORIX_ENVIRONMENT_LOCAL
    overrideDuration(made.requestTimeout, "QUORIX_REQUEST_TIMEOUT_MS");
    overrideDuration(made.transferIdleTimeout, "QUORIX_TRANSFER_IDLE_TIMEOUT_MS");
    overrideDuration(made.serviceWaitTimeout, "QUORIX_SERVICE_WAIT_TIMEOUT_MS");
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
    return builtEnvironment == Environment::local;
}

void overrideLocalBaseUrl(const QString& address)
{
    localBaseUrlOverride() = address;
}
