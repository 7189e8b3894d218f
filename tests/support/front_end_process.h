#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// nginx in front of a local service, as a production service is reached: TLS
// with a server certificate for 127.0.0.1 and localhost signed by a throw-away
// certificate authority, HTTP/2, gzip (level 6) and brotli (quality 5) for JSON
// and text, connections kept alive, and the event streams passed on unbuffered
// and uncompressed. With a storage origin, it has a second address of its own
// that the service's redirects to the storage are rewritten to. It runs as
// this process's child, as the current user, with its configuration, keys,
// pid and logs in a temporary folder; the destructor stops it.
class FrontEndProcess {
public:
    struct Origins {
        int service = 0;
        int storage = 0; // none when 0
    };

    FrontEndProcess();
    ~FrontEndProcess();

    FrontEndProcess(const FrontEndProcess&) = delete;
    FrontEndProcess& operator=(const FrontEndProcess&) = delete;

    // A free loopback port, for an origin to listen on.
    static int freePort();

    // Makes the authority, writes the configuration and starts nginx on free
    // loopback ports; `bytesPerSecond` limits every answer (0: no limit).
    // Waits up to 10 s until it answers. False when any of it failed (the
    // reason goes to the test's output).
    bool start(Origins origins, qint64 bytesPerSecond = 0);
    void stop();

    // https://127.0.0.1:PORT, in front of the service.
    QUrl baseUrl() const;
    // The PEM file of the certificate authority, for the client to trust.
    QString certificateAuthorityFile() const;
    // Makes the client under test trust the authority (a local-environment
    // build's QUORIX_EXTRA_CA_FILE); before its first connection.
    void trustInThisProcess() const;
    // Every request answered so far, as "PROTOCOL METHOD PATH STATUS".
    QStringList requests() const;

private:
    bool makeCertificates();
    bool writeConfiguration(Origins origins, qint64 bytesPerSecond);
    bool waitUntilAnswering();
    QString path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    int storagePort_ = 0;
};
