/*
 * Resolves each redirect target against the address it came from and refuses it by scheme, and
 * grants the token only to addresses on the configured API's origin. No state is kept between
 * hops, so counting them is up to the caller.
 */
#include "commons/http/redirect_policy.h"

#include "settings.h"

namespace {

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto port = [](const QUrl& url) {
        return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
    };
    return a.scheme() == b.scheme() && a.host() == b.host() && port(a) == port(b);
}

} // namespace

namespace RedirectPolicy {

bool isRedirect(int statusCode)
{
    return statusCode == 301 || statusCode == 302 || statusCode == 303 || statusCode == 307 ||
           statusCode == 308;
}

bool carriesToken(const QUrl& url)
{
    return sameOrigin(url, QUrl(settings().api));
}

std::variant<QUrl, QString> next(const QUrl& from, const QByteArray& location)
{
    // A relative Location takes its scheme and host from `from`.
    const QUrl to = from.resolved(QUrl::fromEncoded(location));
    if (!to.isValid() || to.host().isEmpty())
        return QStringLiteral("redirect refused to a malformed address");
    const bool allowed =
        to.scheme() == QLatin1String("https") ||
        (to.scheme() == QLatin1String("http") && from.scheme() == QLatin1String("http"));
    if (!allowed)
        return QStringLiteral("redirect refused to ") + to.scheme() + QLatin1Char(':');
    return to;
}

} // namespace RedirectPolicy
