/*
 * Builds the one Settings object from compile-time constants and, in local builds, from
 * environment variables. The first call of settings() runs makeSettings(), which picks the
 * address, strips its slashes, then applies the time limits and the extra certificate authorities.
 * An address override has to be stored before that call, because the object is not built again.
 */
#include "settings.h"

#include <QLoggingCategory>
#include <QSslConfiguration>
#include <QtGlobal>

namespace {

#ifdef QUORIX_ENVIRONMENT_LOCAL
constexpr Environment builtEnvironment = Environment::local;

Q_LOGGING_CATEGORY(lcSettings, "quorix.settings")

// The certificate authorities of the file named by QUORIX_EXTRA_CA_FILE (PEM)
// are trusted besides the system's, so that a local front end with a
// certificate of its own can be reached.
void trustExtraCertificateAuthorities()
{
    const QString file = qEnvironmentVariable("QUORIX_EXTRA_CA_FILE");
    if (file.isEmpty())
        return;
    // Certificate authorities set by hand end the loading of the system's on
    // demand: they are set together.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslConfiguration::systemCaCertificates());
    // False means the file gave no certificate; returning then leaves the default configuration
    // untouched, since only this copy was changed.
    if (!configuration.addCaCertificates(file)) {
        qCWarning(lcSettings).noquote() << "no certificate authority read from" << file;
        return;
    }
    QSslConfiguration::setDefaultConfiguration(configuration);
}

// Keeps the built-in duration unless the variable holds a positive integer: "1500" gives 1500 ms,
// while "abc", "0" or an unset variable changes nothing.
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
    // This function is no template, so both branches are compiled in every build;
    // localBaseUrlOverride() must therefore exist outside the #ifdef.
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
    // A loop, not a single cut, so that an address ending in "//" loses both slashes.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The values are matched to the fields by position. The list stops before the three durations,
    // which keep their default initializers until the overrides below.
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
    trustExtraCertificateAuthorities();
#endif
    return made;
}

} // namespace

const Settings& settings()
{
    // A function-local static is initialized once, even when several threads make the first call
    // together.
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
