/*
 * Hands addresses to the desktop through QDesktopServices and can tell beforehand whether a
 * handler is expected. Web and mail schemes are taken as handled; for others Linux asks xdg-mime,
 * while other platforms answer yes without a check.
 */
#include "platform/desktop_url_opener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Whether the desktop has a handler for a scheme that is not a web or mail one.
bool hasSchemeHandler(const QString& scheme)
{
#if defined(Q_OS_LINUX)
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("x-scheme-handler/") + scheme});
    // Blocks the calling thread for at most two seconds; a query that fails to start ends here
    // too.
    if (!query.waitForFinished(2000))
        return false;
    // An empty answer means that no handler is registered, even when the exit code is 0.
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(scheme);
    return true;
#endif
}

} // namespace

bool DesktopUrlOpener::canOpenAllowed(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        return true;
    return hasSchemeHandler(scheme);
}

bool DesktopUrlOpener::openAllowed(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool DesktopUrlOpener::openFileAllowed(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
