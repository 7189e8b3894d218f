#include "settings.h"

#include <QtGlobal>

namespace {

#ifdef QUORIX_ENVIRONMENT_LOCAL
constexpr Environment builtEnvironment = Environment::local;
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
    return Settings{builtEnvironment,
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
    return builtEnvironment == Environment::local;
}

void overrideLocalBaseUrl(const QString& address)
{
    localBaseUrlOverride() = address;
}
