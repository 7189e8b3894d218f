#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <variant>

// Where the client follows a redirect, and where its token may go. Shared by
// every GET to the service (JSON calls, downloads, the event stream):
// - only 301, 302, 303, 307 and 308 with a Location are followed, at most
//   HttpLimits::maxRedirects times in a row;
// - to http or https only, and never from https to anything else;
// - the Authorization header goes only to the API's own origin (scheme, host
//   and port), never to another host a redirect names (a storage origin).
namespace RedirectPolicy {

bool isRedirect(int statusCode);

// Whether a request to `url` carries the token.
bool carriesToken(const QUrl& url);

// The address a redirect from `from` with this Location leads to, or why it is
// refused.
std::variant<QUrl, QString> next(const QUrl& from, const QByteArray& location);

} // namespace RedirectPolicy
