#pragma once

#include <QUrl>

// Opens addresses (web pages, mail, custom schemes) with the system's handler.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    virtual bool canOpen(const QUrl& url) = 0;
    virtual bool open(const QUrl& url) = 0;
};
