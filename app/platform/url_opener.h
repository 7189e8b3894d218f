#pragma once

#include <QUrl>

// Opens addresses (web pages, mail, remote-desktop schemes) with the system's
// handler. Only the schemes the client has a use for get through: https, http,
// mailto, rustdesk and vnc; any other address (file:, javascript:, ...) is
// refused with a diagnostic line and never reaches the system.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    bool canOpen(const QUrl& url);
    bool open(const QUrl& url);

    static bool isAllowed(const QUrl& url);

protected:
    // Called only with allowed addresses.
    virtual bool canOpenAllowed(const QUrl& url) = 0;
    virtual bool openAllowed(const QUrl& url) = 0;
};
