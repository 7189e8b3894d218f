#pragma once

#include <QUrl>

// Opens addresses (web pages, mail, remote-desktop schemes) with the system's
// handler. Only the schemes the client has a use for get through: https, http,
// mailto, rustdesk and vnc; any other address (file:, javascript:, ...) is
// refused with a diagnostic line and never reaches the system. Files of the
// user's own projects open through openFile, which lets through only regular
// files that cannot be run, so that opening one never starts a program.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    bool canOpen(const QUrl& url);
    bool open(const QUrl& url);
    // Opens the file at an absolute path with the system's handler of its type.
    bool openFile(const QString& path);

    static bool isAllowed(const QUrl& url);
    static bool isOpenableFile(const QString& path);

protected:
    // Called only with allowed addresses.
    virtual bool canOpenAllowed(const QUrl& url) = 0;
    virtual bool openAllowed(const QUrl& url) = 0;
    // Called only with the address of an openable file.
    virtual bool openFileAllowed(const QUrl& url) = 0;
};
