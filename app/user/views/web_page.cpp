/*
 * Maps a page to its address under the configured base and passes that to openLink.
 */
#include "user/views/web_page.h"

#include "commons/utils/link_opening.h"
#include "settings.h"

#include <QUrl>

void openWebPage(WebPage page)
{
    // Any value but home ends up at the password reset, so a new page needs its own case.
    const QUrl url(page == WebPage::home
                       ? settings().base + QStringLiteral("/")
                       : settings().base + QStringLiteral("/user/password_reset/"));
    openLink(url);
}
