#include "user/views/web_page.h"

#include "locator.h"
#include "platform/url_opener.h"
#include "settings.h"

#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAccountScreens, "quorix.user.views")

void openWebPage(WebPage page)
{
    const QUrl url(page == WebPage::home
                       ? settings().base + QStringLiteral("/")
                       : settings().base + QStringLiteral("/user/password_reset/"));
    const auto opener = locator().get<UrlOpener>();
    if (opener->canOpen(url))
        opener->open(url);
    else
        qCWarning(lcAccountScreens) << "cannot open" << url;
}
