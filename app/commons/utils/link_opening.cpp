/*
 * Hands a link to the registered opener and, when an allowed link finds no program, copies its
 * address and says so in a toast; a refused link never gets that far.
 */
#include "commons/utils/link_opening.h"

#include "l10n/l10n.h"
#include "locator.h"
#include "platform/clipboard.h"
#include "platform/notifications.h"
#include "platform/url_opener.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLinks, "quorix.links")

void openLink(const QUrl& url)
{
    const auto opener = locator().get<UrlOpener>();
    if (!UrlOpener::isAllowed(url)) {
        opener->open(url); // refused, with its diagnostic line
        return;
    }
    if (opener->canOpen(url) && opener->open(url))
        return;
    qCWarning(lcLinks) << "no program opened" << url;
    // A mailto link is cut to its path, so neither the scheme nor a query such as a subject ends
    // up in the pasted text.
    const QString address = url.scheme() == QStringLiteral("mailto") ? url.path() : url.toString();
    locator().get<Clipboard>()->setText(address);
    locator().get<Notifications>()->showToast(
        L10n().linkNotOpenedTitle(), L10n().linkNotOpenedCopied(address),
        Notifications::Kind::information, Notifications::defaultDuration);
}
