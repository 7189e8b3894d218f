#include "platform/url_opener.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUrlOpener, "quorix.platform")

namespace {

bool allowedOrLogged(const QUrl& url)
{
    if (UrlOpener::isAllowed(url))
        return true;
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
