#pragma once

#include "platform/url_opener.h"

// Opens addresses with the desktop's default handlers.
class DesktopUrlOpener : public UrlOpener {
protected:
    bool canOpenAllowed(const QUrl& url) override;
    bool openAllowed(const QUrl& url) override;
    bool openFileAllowed(const QUrl& url) override;
};
