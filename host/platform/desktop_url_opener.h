#pragma once

#include "platform/url_opener.h"

// Opens addresses with the desktop's default handlers.
class DesktopUrlOpener : public UrlOpener {
public:
    bool canOpen(const QUrl& url) override;
    bool open(const QUrl& url) override;
};
