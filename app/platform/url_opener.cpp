/*
 * Puts a check in front of the virtual hooks that reach the system, so a refused address or path
 * ends in a warning and a false result. canOpen and open share one check on the scheme; openFile
 * has its own check on the file, because the scheme list has no file: entry.
 */
#include "platform/url_opener.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUrlOpener, "quorix.platform")

namespace {

bool allowedOrLogged(const QUrl& url)
{
    if (UrlOpener::isAllowed(url))
        return true;
    // Only the scheme is logged, not the rest of the address. An address such as "example.com" has
    // none and is logged as "(none)".
    qCWarning(lcUrlOpener).noquote()
        << "refused to open an address with the scheme"
        << (url.scheme().isEmpty() ? QStringLiteral("(none)") : url.scheme());
    return false;
}

} // namespace

bool UrlOpener::isAllowed(const QUrl& url)
{
    static const QStringList allowed{QStringLiteral("https"), QStringLiteral("http"),
                                     QStringLiteral("mailto"), QStringLiteral("rustdesk"),
                                     QStringLiteral("vnc")};
    // The whole scheme has to match, so "httpsx" is refused.
    return url.isValid() && allowed.contains(url.scheme().toLower());
}

bool UrlOpener::canOpen(const QUrl& url)
{
    return allowedOrLogged(url) && canOpenAllowed(url);
}

bool UrlOpener::open(const QUrl& url)
{
    return allowedOrLogged(url) && openAllowed(url);
}

bool UrlOpener::isOpenableFile(const QString& path)
{
    const QFileInfo info(path);
    // A symbolic link is judged by the file it points to.
    return QDir::isAbsolutePath(path) && info.isFile() && !info.isExecutable();
}

bool UrlOpener::openFile(const QString& path)
{
    if (!isOpenableFile(path)) {
        qCWarning(lcUrlOpener)
            << "refused to open a file that is missing, not a file, or a program";
        return false;
    }
    return openFileAllowed(QUrl::fromLocalFile(path));
}
